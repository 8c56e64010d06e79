#include "SettingsLoaderCheck.h"

#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <pugixml.hpp>

#include <cstring>

namespace sorvala::fuzz {

namespace {

// The same cap as the program's settings loader.
constexpr qint64 kSettingsCap = 16LL * 1024 * 1024;

class ByteWriter : public pugi::xml_writer {
public:
    QByteArray bytes;
    void write(const void* data, size_t size) override
    {
        bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size));
    }
};

QByteArray Text(const pugi::xml_document& document)
{
    ByteWriter writer;
    document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return writer.bytes;
}

// The saved settings without what is written for the record only: the last entry
// of the import column order follows a count that leaves it out, so no load reads it.
QByteArray ComparableText(pugi::xml_document& saved)
{
    pugi::xml_node order = saved.child("Settings").child("Import_ColumnSortOrder");
    order.remove_child("CSO_20");
    return Text(saved);
}

// Loads every "Settings" element of the document into fresh options and saves them
// into `saved` as the program does.
void LoadAndSave(const pugi::xml_document& document, pugi::xml_document& saved)
{
    clsApplicationOptions options;
    // Nothing here may reach the user's settings file.
    options.SurpressWrites(true);
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "Settings") == 0)
            options.Load_Settings(node);
    }
    options.Save_Settings(saved.append_child("Settings"));
}

} // namespace

QString CheckSettingsLoader(const QByteArray& data)
{
    pugi::xml_document document;
    QString message;
    if (!LoadXMLDocumentFromText(document, data, message, kSettingsCap))
        return message.isEmpty() ? QStringLiteral("a failed load without a message") : QString();
    pugi::xml_document firstSaved;
    LoadAndSave(document, firstSaved);
    const QByteArray first = Text(firstSaved);

    pugi::xml_document again;
    if (!LoadXMLDocumentFromText(again, first, message, kSettingsCap))
        return QStringLiteral("the saved settings do not load: ") + message;
    pugi::xml_document secondSaved;
    LoadAndSave(again, secondSaved);
    if (ComparableText(secondSaved) != ComparableText(firstSaved))
        return QStringLiteral("the saved settings change when loaded and saved again");
    return QString();
}

} // namespace sorvala::fuzz
