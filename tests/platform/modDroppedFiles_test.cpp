/*
 * Checks that DroppedLocalFiles keeps only the local file addresses of a drop, as paths in their
 * order.
 */
#include "platform/modDroppedFiles.h"

#include <QMimeData>
#include <QUrl>
#include <gtest/gtest.h>

using namespace sorvala;

// Only local files and folders of a drop count, in the drop's order.
TEST(modDroppedFiles, OnlyLocalAddressesCount)
{
    QMimeData data;
    // The http and sftp entries are skipped, and the percent-encoded file address comes back
    // decoded.
    data.setUrls({QUrl::fromLocalFile(QStringLiteral("/data/a b.tzb")), QUrl(QStringLiteral("http://example.org/x.tzb")),
                  QUrl(QStringLiteral("sftp://host/y.tzb")), QUrl::fromLocalFile(QStringLiteral("/data/folder")),
                  QUrl(QStringLiteral("file:///data/%C3%A4.tzb"))});
    EXPECT_EQ(DroppedLocalFiles(&data),
              (QStringList{QStringLiteral("/data/a b.tzb"), QStringLiteral("/data/folder"), QStringLiteral("/data/ä.tzb")}));

    QMimeData text;
    text.setText(QStringLiteral("/data/a.tzb"));
    // A path given only as text is no address, so nothing counts; a null drop gives nothing too.
    EXPECT_TRUE(DroppedLocalFiles(&text).isEmpty());
    EXPECT_TRUE(DroppedLocalFiles(nullptr).isEmpty());
}
