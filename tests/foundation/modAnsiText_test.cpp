#include "foundation/modAnsiText.h"

#include <QStringDecoder>
#include <gtest/gtest.h>

using sorvala::AnsiBytesToText;

TEST(modAnsiText, EveryByteBecomesOneWindows1252Character)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = AnsiBytesToText(all);
    ASSERT_EQ(text.size(), 256);

    // Fixed points: the euro sign, typographic dashes, umlauts, the ordinal º used by
    // angle units, and an undefined byte kept as its C1 control.
    EXPECT_EQ(text[0x00], QChar(0));
    EXPECT_EQ(text[0x41], QChar(u'A'));
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x81], QChar(0x0081));
    EXPECT_EQ(text[0x96], QChar(0x2013));
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0xB1], QChar(0x00B1));
    EXPECT_EQ(text[0xBA], QChar(0x00BA));
    EXPECT_EQ(text[0xFC], QChar(0x00FC));
    EXPECT_EQ(AnsiBytesToText(QByteArray("Entl\xFC" "ftungszyklen")), QStringLiteral(u"Entlüftungszyklen"));

    // Qt's own converter on this build (ICU) agrees on all 256 bytes.
    QStringDecoder decoder("windows-1252");
    ASSERT_TRUE(decoder.isValid()) << "QStringDecoder lacks windows-1252 on this Qt build";
    const QString viaQt = decoder(all);
    ASSERT_EQ(viaQt.size(), 256);
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        EXPECT_EQ(text[b].unicode(), viaQt[b].unicode());
    }
}
