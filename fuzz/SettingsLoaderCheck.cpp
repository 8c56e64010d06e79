#include "SettingsLoaderCheck.h"

#include "app/clsApplicationOptions.h"
#include "app/modGlobals.h"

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

// Loads every "Settings" element of the document into fresh options and returns
// the settings as the program saves them.
QByteArray LoadAndSave(const pugi::xml_document& document)
{
    clsApplicationOptions options;
    // Nothing here may reach the user's settings file.
    options.SurpressWrites(true);
    for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "Settings") == 0)
            options.Load_Settings(node);
    }
    pugi::xml_document saved;
    options.Save_Settings(saved.append_child("Settings"));
    ByteWriter writer;
    saved.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
    return writer.bytes;
}

} // namespace

QString CheckSettingsLoader(const QByteArray& data)
{
    pugi::xml_document document;
    QString message;
    if (!LoadXMLDocumentFromText(document, data, message, kSettingsCap))
        return message.isEmpty() ? QStringLiteral("a failed load without a message") : QString();
    const QByteArray first = LoadAndSave(document);

    pugi::xml_document again;
    if (!LoadXMLDocumentFromText(again, first, message, kSettingsCap))
        return QStringLiteral("the saved settings do not load: ") + message;
    const QByteArray second = LoadAndSave(again);
    if (second != first)
        return QStringLiteral("the saved settings change when loaded and saved again");
    return QString();
}

} // namespace sorvala::fuzz
