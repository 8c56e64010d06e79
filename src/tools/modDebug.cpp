/*
 * Writes debug lines as CSV rows and builds a system report covering the program, processor,
 * memory, OS, locale formatting, mounted drives and screen metrics. Each row is a stamp, two empty
 * fields and six quoted fields, turned into ANSI bytes. DebugWriteLine appends the row to the
 * debug file or, while SystemReportBytes runs, to an in-memory buffer held in the shared
 * DebugState. CreateSystemReport takes facts from an installed provider or from the machine,
 * renders them through that buffer and saves the whole file with clsSaveFile. Drives come from
 * /proc/self/mountinfo, and network mounts are queried on a worker under a timeout.
 */
#include "tools/modDebug.h"

#include "SorvalaVersion.h"
#include "app/clsApplication.h"
#include "app/modFileDialogs.h"
#include "app/modSystemInfo.h"
#include "datafile/modOleDate.h"
#include "foundation/clsSaveFile.h"
#include "foundation/modAnsiText.h"
#include "foundation/modFiles.h"
#include "foundation/modGeneral.h"
#include "foundation/modTextLookups.h"
#include "platform/modBrintelDebugLogger.h"
#include "platform/modDialogServices.h"
#include "settings/clsApplicationOptions.h"
#include "settings/modGlobals.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QStorageInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <thread>

namespace sorvala {

namespace {

// Pairs a locale id with its English name. GetLocaleName builds its lookup table from these
// entries.
struct LocaleNameEntry {
    qint32 id;
    const char* name;
};

// English names of the locale ids the report knows.
const LocaleNameEntry kLocaleNames[] = {
    {1025, "Arabic - Saudi Arabia"},
    {1026, "Bulgarian"},
    {1027, "Catalan"},
    {1028, "Chinese - Taiwan"},
    {1029, "Czech"},
    {1030, "Danish"},
    {1031, "German - Germany"},
    {1032, "Greek"},
    {1033, "English - United States"},
    {1034, "Spanish - Spain (Traditional Sort)"},
    {1035, "Finnish"},
    {1036, "French - France"},
    {1037, "Hebrew"},
    {1038, "Hungarian"},
    {1039, "Icelandic"},
    {1040, "Italian - Italy"},
    {1041, "Japanese"},
    {1042, "Korean"},
    {1043, "Dutch - Netherlands"},
    {1044, "Norwegian (Bokmål)"},
    {1045, "Polish"},
    {1046, "Portuguese - Brazil"},
    {1047, "Rhaeto-Romanic"},
    {1048, "Romanian"},
    {1049, "Russian"},
    {1050, "Croatian"},
    {1051, "Slovak"},
    {1052, "Albanian - Albania"},
    {1053, "Swedish"},
    {1054, "Thai"},
    {1055, "Turkish"},
    {1056, "Urdu"},
    {1057, "Indonesian"},
    {1058, "Ukrainian"},
    {1059, "Belarusian"},
    {1060, "Slovenian"},
    {1061, "Estonian"},
    {1062, "Latvian"},
    {1063, "Lithuanian"},
    {1064, "Tajik"},
    {1065, "Farsi"},
    {1066, "Vietnamese"},
    {1067, "Armenian - Armenia"},
    {1068, "Azeri (Latin)"},
    {1069, "Basque"},
    {1070, "Sorbian"},
    {1071, "FYRO Macedonian"},
    {1072, "Sutu"},
    {1073, "Tsonga"},
    {1074, "Tswana"},
    {1075, "Venda"},
    {1076, "Xhosa"},
    {1077, "Zulu"},
    {1078, "Afrikaans - South Africa"},
    {1079, "Georgian"},
    {1080, "Faroese"},
    {1081, "Hindi"},
    {1082, "Maltese"},
    {1083, "Sami (Lappish)"},
    {1084, "Scottish Gaelic"},
    {1085, "Yiddish"},
    {1086, "Malay - Malaysia"},
    {1087, "Kazakh"},
    {1088, "Kyrgyz (Cyrillic)"},
    {1089, "Swahili"},
    {1090, "Turkmen"},
    {1091, "Uzbek (Latin)"},
    {1092, "Tatar"},
    {1093, "Bengali (India)"},
    {1094, "Punjabi"},
    {1095, "Gujarati"},
    {1096, "Oriya"},
    {1097, "Tamil"},
    {1098, "Telugu"},
    {1099, "Kannada"},
    {1100, "Malayalam"},
    {1101, "Assamese"},
    {1102, "Marathi"},
    {1103, "Sanskrit"},
    {1104, "Mongolian (Cyrillic)"},
    {1105, "Tibetan - People's Republic of China"},
    {1106, "Welsh"},
    {1107, "Khmer"},
    {1108, "Lao"},
    {1109, "Burmese"},
    {1110, "Galician"},
    {1111, "Konkani"},
    {1112, "Manipuri"},
    {1113, "Sindhi - India"},
    {1114, "Syriac"},
    {1115, "Sinhalese - Sri Lanka"},
    {1116, "Cherokee - United States"},
    {1117, "Inuktitut"},
    {1118, "Amharic - Ethiopia"},
    {1119, "Tamazight (Arabic)"},
    {1120, "Kashmiri (Arabic)"},
    {1121, "Nepali"},
    {1122, "Frisian - Netherlands"},
    {1123, "Pashto"},
    {1124, "Filipino"},
    {1125, "Divehi"},
    {1126, "Edo"},
    {1127, "Fulfulde - Nigeria"},
    {1128, "Hausa - Nigeria"},
    {1129, "Ibibio - Nigeria"},
    {1130, "Yoruba"},
    {1131, "Quecha - Bolivia"},
    {1132, "Sepedi"},
    {1133, "Bashkir"},
    {1134, "Luxembourgish"},
    {1135, "Greenlandic"},
    {1136, "Igbo - Nigeria"},
    {1137, "Kanuri - Nigeria"},
    {1138, "Oromo"},
    {1139, "Tigrigna - Ethiopia"},
    {1140, "Guarani - Paraguay"},
    {1141, "Hawaiian - United States"},
    {1142, "Latin"},
    {1143, "Somali"},
    {1144, "Yi"},
    {1145, "Papiamentu"},
    {1146, "Mapudungun"},
    {1148, "Mohawk"},
    {1150, "Breton"},
    {1152, "Uighur - China"},
    {1153, "Maori - New Zealand"},
    {1154, "Occitan"},
    {1155, "Corsican"},
    {1156, "Alsatian"},
    {1157, "Yakut"},
    {1158, "K'iche"},
    {1159, "Kinyarwanda"},
    {1160, "Wolof"},
    {1164, "Dari"},
    {1279, "HID (Human Interface Device)"},
    {2049, "Arabic - Iraq"},
    {2052, "Chinese - People's Republic of China"},
    {2055, "German - Switzerland"},
    {2057, "English - United Kingdom"},
    {2058, "Spanish - Mexico"},
    {2060, "French - Belgium"},
    {2064, "Italian - Switzerland"},
    {2067, "Dutch - Belgium"},
    {2068, "Norwegian (Nynorsk)"},
    {2070, "Portuguese - Portugal"},
    {2072, "Romanian - Moldava"},
    {2073, "Russian - Moldava"},
    {2074, "Serbian (Latin)"},
    {2077, "Swedish - Finland"},
    {2080, "Urdu - India"},
    {2092, "Azeri (Cyrillic)"},
    {2108, "Irish"},
    {2110, "Malay - Brunei Darussalam"},
    {2115, "Uzbek (Cyrillic)"},
    {2117, "Bengali (Bangladesh)"},
    {2118, "Punjabi (Pakistan)"},
    {2128, "Mongolian (Mongolian)"},
    {2129, "Tibetan - Bhutan"},
    {2137, "Sindhi - Pakistan"},
    {2143, "Tamazight (Latin)"},
    {2144, "Kashmiri"},
    {2145, "Nepali - India"},
    {2155, "Quecha - Ecuador"},
    {2163, "Tigrigna - Eritrea"},
    {3073, "Arabic - Egypt"},
    {3076, "Chinese - Hong Kong SAR"},
    {3079, "German - Austria"},
    {3081, "English - Australia"},
    {3082, "Spanish - Spain (Modern Sort)"},
    {3084, "French - Canada"},
    {3098, "Serbian (Cyrillic)"},
    {3179, "Quecha - Peru"},
    {4097, "Arabic - Libya"},
    {4100, "Chinese - Singapore"},
    {4103, "German - Luxembourg"},
    {4105, "English - Canada"},
    {4106, "Spanish - Guatemala"},
    {4108, "French - Switzerland"},
    {4122, "Croatian (Bosnia/Herzegovina)"},
    {5121, "Arabic - Algeria"},
    {5124, "Chinese - Macao SAR"},
    {5127, "German - Liechtenstein"},
    {5129, "English - New Zealand"},
    {5130, "Spanish - Costa Rica"},
    {5132, "French - Luxembourg"},
    {5146, "Bosnian (Bosnia/Herzegovina)"},
    {6145, "Arabic - Morocco"},
    {6153, "English - Ireland"},
    {6154, "Spanish - Panama"},
    {6156, "French - Monaco"},
    {7169, "Arabic - Tunisia"},
    {7177, "English - South Africa"},
    {7178, "Spanish - Dominican Republic"},
    {7180, "French - West Indies"},
    {8193, "Arabic - Oman"},
    {8201, "English - Jamaica"},
    {8202, "Spanish - Venezuela"},
    {8204, "French - Reunion"},
    {9217, "Arabic - Yemen"},
    {9225, "English - Caribbean"},
    {9226, "Spanish - Colombia"},
    {9228, "French - Democratic Rep. of Congo"},
    {10241, "Arabic - Syria"},
    {10249, "English - Belize"},
    {10250, "Spanish - Peru"},
    {10252, "French - Senegal"},
    {11265, "Arabic - Jordan"},
    {11273, "English - Trinidad"},
    {11274, "Spanish - Argentina"},
    {11276, "French - Cameroon"},
    {12289, "Arabic - Lebanon"},
    {12297, "English - Zimbabwe"},
    {12298, "Spanish - Ecuador"},
    {12300, "French - Cote d'Ivoire"},
    {13313, "Arabic - Kuwait"},
    {13321, "English - Philippines"},
    {13322, "Spanish - Chile"},
    {13324, "French - Mali"},
    {14337, "Arabic - U.A.E."},
    {14345, "English - Indonesia"},
    {14346, "Spanish - Uruguay"},
    {14348, "French - Morocco"},
    {15361, "Arabic - Bahrain"},
    {15369, "English - Hong Kong SAR"},
    {15370, "Spanish - Paraguay"},
    {15372, "French - Haiti"},
    {16385, "Arabic - Qatar"},
    {16393, "English - India"},
    {16394, "Spanish - Bolivia"},
    {17417, "English - Malaysia"},
    {17418, "Spanish - El Salvador"},
    {18441, "English - Singapore"},
    {18442, "Spanish - Honduras"},
    {19466, "Spanish - Nicaragua"},
    {20490, "Spanish - Puerto Rico"},
    {21514, "Spanish - United States"},
    {22538, "Spanish - Latin America"},
    {58380, "French - North Africa"},
};

// A metric index and the label printed for it. An index missing from the table is never reported,
// and an index listed twice is printed under each of its labels.
struct MetricLabel {
    qint32 index;
    const char* label;
};

// The screen-metric rows in report order; index 44 has two labels.
const MetricLabel kMetricLabels[] = {
    {0, "SM_CXSCREEN"},
    {1, "SM_CYSCREEN"},
    {2, "SM_CXVSCROLL"},
    {3, "SM_CYHSCROLL"},
    {4, "SM_CYCAPTION"},
    {5, "SM_CXBORDER"},
    {6, "SM_CYBORDER"},
    {7, "SM_CXDLGFRAME"},
    {8, "SM_CYDLGFRAME"},
    {9, "SM_CYVTHUMB"},
    {10, "SM_CXHTHUMB"},
    {11, "SM_CXICON"},
    {12, "SM_CYICON"},
    {13, "SM_CXCURSOR"},
    {14, "SM_CYCURSOR"},
    {15, "SM_CYMENU"},
    {16, "SM_CXFULLSCREEN"},
    {17, "SM_CYFULLSCREEN"},
    {18, "SM_CYKANJIWINDOW"},
    {19, "SM_MOUSEPRESENT"},
    {20, "SM_CYVSCROLL"},
    {21, "SM_CXHSCROLL"},
    {22, "SM_DEBUG"},
    {23, "SM_SWAPBUTTON"},
    {24, "SM_RESERVED1"},
    {25, "SM_RESERVED2"},
    {26, "SM_RESERVED3"},
    {27, "SM_RESERVED4"},
    {28, "SM_CXMIN"},
    {29, "SM_CYMIN"},
    {30, "SM_CXSIZE"},
    {31, "SM_CYSIZE"},
    {32, "SM_CXFRAME"},
    {33, "SM_CYFRAME"},
    {34, "SM_CXMINTRACK"},
    {35, "SM_CYMINTRACK"},
    {36, "SM_CXDOUBLECLK"},
    {37, "SM_CYDOUBLECLK"},
    {38, "SM_CXICONSPACING"},
    {39, "SM_CYICONSPACING"},
    {40, "SM_MENUDROPALIGNMENT"},
    {41, "SM_PENWINDOWS"},
    {42, "SM_DBCSENABLED"},
    {43, "SM_CMOUSEBUTTONS"},
    {44, "SM_CMETRICS"},
    {44, "SM_SECURE"},
    {45, "SM_CXEDGE"},
    {46, "SM_CYEDGE"},
    {47, "SM_CXMINSPACING"},
    {48, "SM_CYMINSPACING"},
    {49, "SM_CXSMICON"},
    {50, "SM_CYSMICON"},
    {51, "SM_CYSMCAPTION"},
    {52, "SM_CXSMSIZE"},
    {53, "SM_CYSMSIZE"},
    {54, "SM_CXMENUSIZE"},
    {55, "SM_CYMENUSIZE"},
    {56, "SM_ARRANGE"},
    {57, "SM_CXMINIMIZED"},
    {58, "SM_CYMINIMIZED"},
    {59, "SM_CXMAXTRACK"},
    {60, "SM_CYMAXTRACK"},
    {61, "SM_CXMAXIMIZED"},
    {62, "SM_CYMAXIMIZED"},
    {63, "SM_NETWORK"},
    {67, "SM_CLEANBOOT"},
    {68, "SM_CXDRAG"},
    {69, "SM_CYDRAG"},
    {70, "SM_SHOWSOUNDS"},
    {71, "SM_CXMENUCHECK"},
    {72, "SM_CYMENUCHECK"},
    {73, "SM_SLOWMACHINE"},
    {74, "SM_MIDEASTENABLED"},
    {75, "SM_MOUSEWHEELPRESENT"},
};

// QLocale::name() of common locales to their locale ids.
const std::pair<const char*, qint32> kLocaleIds[] = {
    {"en_US", 1033}, {"en_GB", 2057}, {"en_AU", 3081}, {"en_CA", 4105}, {"en_NZ", 5129}, {"en_IE", 6153},
    {"en_ZA", 7177}, {"en_IN", 16393}, {"en_SG", 18441}, {"de_DE", 1031}, {"de_CH", 2055}, {"de_AT", 3079},
    {"de_LU", 4103}, {"de_LI", 5127}, {"fr_FR", 1036}, {"fr_BE", 2060}, {"fr_CA", 3084}, {"fr_CH", 4108},
    {"fr_LU", 5132}, {"es_ES", 3082}, {"es_MX", 2058}, {"es_AR", 11274}, {"es_CO", 9226}, {"es_CL", 13322},
    {"es_US", 21514}, {"it_IT", 1040}, {"it_CH", 2064}, {"nl_NL", 1043}, {"nl_BE", 2067}, {"pt_BR", 1046},
    {"pt_PT", 2070}, {"sv_SE", 1053}, {"sv_FI", 2077}, {"da_DK", 1030}, {"fi_FI", 1035}, {"nb_NO", 1044},
    {"nn_NO", 2068}, {"pl_PL", 1045}, {"cs_CZ", 1029}, {"sk_SK", 1051}, {"hu_HU", 1038}, {"ru_RU", 1049},
    {"uk_UA", 1058}, {"tr_TR", 1055}, {"el_GR", 1032}, {"ja_JP", 1041}, {"ko_KR", 1042}, {"zh_CN", 2052},
    {"zh_TW", 1028}, {"zh_HK", 3076}, {"zh_SG", 4100}, {"ar_SA", 1025}, {"he_IL", 1037}, {"th_TH", 1054},
    {"id_ID", 1057}, {"vi_VN", 1066}, {"hi_IN", 1081}, {"ro_RO", 1048}, {"bg_BG", 1026}, {"hr_HR", 1050},
    {"sl_SI", 1060}, {"et_EE", 1061}, {"lv_LV", 1062}, {"lt_LT", 1063}, {"ca_ES", 1027}, {"is_IS", 1039},
};

// File systems that hold no files of the user's: left out of the drive list.
const char* const kPseudoFileSystems[] = {
    "proc", "sysfs", "devtmpfs", "devpts", "cgroup", "cgroup2", "securityfs", "pstore", "efivarfs",
    "debugfs", "tracefs", "mqueue", "hugetlbfs", "configfs", "fusectl", "bpf", "autofs", "binfmt_misc",
    "rpc_pipefs", "nsfs", "selinuxfs", "fuse.gvfsd-fuse", "fuse.portal", "fuse.lxcfs", "nfsd",
};

// The width of a separator row: a first field of "-" is replaced by one quoted run of this many
// hyphens.
constexpr qint32 kHyphenCount = 62;

// The single state shared by this file, reached through debugState(). Its function-local static is
// built on first use.
struct DebugState {
    QString fileName;
    // While a report is collected, its lines go here and not to the file.
    QByteArray* report = nullptr;
    // The stamp put on every line of the report being collected, so all its rows carry the same
    // time, f.Now.
    QDateTime reportStamp;
    // When set, CreateSystemReport takes its facts from this instead of reading the machine.
    SystemReportFactsProvider provider;
    // When set, CollectMachineFacts fills SystemMetrics from this. Otherwise every metric row
    // prints empty.
    SystemMetricsSource metrics;
};

DebugState& debugState()
{
    static DebugState state;
    return state;
}

// Takes the local wall-clock date and time and relabels them as UTC. The fields stay as read on
// the local clock and carry no zone offset.
QDateTime localNow()
{
    const QDateTime local = QDateTime::currentDateTime();
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

QString fieldText(const QVariant& value)
{
    // A double is narrowed to float and printed like a single, and the listed integer types print
    // as plain numbers. An empty QVariant gives an empty field, and any other type, strings
    // included, goes through toString.
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QString();
    case QMetaType::Float:
        return SingleToText(value.toFloat());
    case QMetaType::Double:
        return SingleToText(static_cast<float>(value.toDouble()));
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::QDateTime:
        return GeneralDateText(value.toDateTime());
    default:
        return value.toString();
    }
}

QString quotedField(const QString& text)
{
    // Applies CSV quoting: inner quotes are doubled, so a"b becomes "a""b".
    QString result = text;
    result.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

QByteArray debugLineBytes(const QDateTime& stamp, const QVariant* fields)
{
    // Every row starts with the stamp and two empty fields, as in <stamp>,,"EXE
    // Name","x","","","","" followed by CRLF.
    QString line = GeneralDateText(stamp) + QLatin1String(",,");
    // Only a QString that is exactly "-" makes a separator row. An empty string gives a row of six
    // empty quoted fields.
    if (fields[0].typeId() == QMetaType::QString && fields[0].toString() == QLatin1String("-")) {
        line += quotedField(QString(kHyphenCount, QLatin1Char('-')));
    } else {
        for (int i = 0; i < 6; ++i) {
            if (i > 0)
                line += QLatin1Char(',');
            line += quotedField(fieldText(fields[i]));
        }
    }
    line += QLatin1String("\r\n");
    return TextToAnsiBytes(line);
}

bool appendToDebugFile(const QString& path, const QByteArray& bytes)
{
    // O_NOFOLLOW: a link planted at the name is never written through.
    const QByteArray native = QFile::encodeName(path);
    // Nor into a pipe or a device put there: the open never waits, and only a
    // regular file is written.
    const int fd = ::open(native.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    // Any failed open returns false. The mode 0600 applies only when this call creates the file.
    if (fd < 0)
        return false;
    struct stat status {};
    // The type is checked on the open descriptor rather than by name, so the file checked is the
    // file written.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    qint64 done = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop resumes at done until every byte is
    // written.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        // A return of zero also counts as failure, so a write that makes no progress cannot loop
        // forever. Bytes already written stay in the file.
        if (n <= 0) {
            ok = false;
            break;
        }
        done += n;
    }
    ::close(fd);
    return ok;
}

QString inMB(qint64 bytes)
{
    // Converts bytes to whole mebibytes: 3,145,728 / 1024 / 1024 gives 3.
    return FormatWithDecimalsGrouped(static_cast<double>(bytes) / 1024.0 / 1024.0, 0);
}

// The locale's date separator: the first character of its short date format that
// is not part of a field.
QString localeDateSeparator(const QLocale& locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    for (const QChar c : format) {
        // Letters are field codes, and quotes and blanks are skipped. So "dd.MM.yyyy" gives ".",
        // "M/d/yy" gives "/", and a format with neither gives the fallback.
        if (!c.isLetter() && c != u'\'' && c != u' ')
            return QString(c);
    }
    return QStringLiteral("/");
}

// "a/b/year" read as a date under the user's locale: day first or month first as
// its short date is; a two-digit year lands in 1930..2029.
QDate readLocaleDate(qint32 a, qint32 b, qint32 year)
{
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    const qsizetype day = format.indexOf(u'd');
    const qsizetype month = format.indexOf(u'M');
    // Day comes first only when both d and M appear and d comes before M. In every other case
    // month comes first.
    const bool dayFirst = day >= 0 && month >= 0 && day < month;
    // Two-digit years pivot at 30: 3 becomes 2003, 29 becomes 2029 and 30 becomes 1930. Years of
    // 100 and above are kept as given.
    if (year < 100)
        year += year < 30 ? 2000 : 1900;
    // For (1, 2, 3), a day-first locale gives 1 February 2003 and a month-first locale gives 2
    // January 2003. An impossible day or month gives an invalid QDate.
    return dayFirst ? QDate(year, b, a) : QDate(year, a, b);
}

// The pattern "ddd, dd/mm/yyyy" with the locale's day names and date separator.
QString dayDatePattern(const QDate& date)
{
    const QLocale locale;
    const QString separator = localeDateSeparator(locale);
    // The order is always day, month, year, whatever the locale; only the day name and the
    // separator follow it. For 1 February 2003 in a locale whose separator is ".", this gives a
    // short day name followed by ", 01.02.2003".
    return locale.toString(date, QStringLiteral("ddd")) + QStringLiteral(", ")
           + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0')) + separator
           + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0')) + separator
           + QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

float dayNumber(const QDateTime& value)
{
    // Returns the value DateTimeToOleDate gives, narrowed to float, as the report's CSng rows show
    // it.
    return static_cast<float>(DateTimeToOleDate(value));
}

SystemReportDrive driveFacts(const QString& root, const QByteArray& type, const QString& source)
{
    SystemReportDrive drive;
    drive.Root = root;
    drive.DriveType = DriveTypeOfFileSystem(type);
    // Only a drive of type 3, the type CollectDrives queries as a network mount, gets the mount
    // source as its share name.
    if (drive.DriveType == 3)
        drive.ShareName = source;
    const QStorageInfo info(root);
    // File system, volume name and sizes are filled only for a ready drive. SerialNumber is not
    // set here.
    drive.IsReady = info.isValid() && info.isReady();
    if (drive.IsReady) {
        drive.FileSystem = QString::fromUtf8(type);
        drive.VolumeName = info.name();
        drive.TotalSize = info.bytesTotal();
        drive.FreeSpace = info.bytesFree();
    }
    return drive;
}

// A field of mountinfo with its octal escapes ("\040" for a blank) undone.
QString unescapeMountField(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // An escape needs three more characters after the backslash. "\040" reads as octal 040,
        // which is 32, a blank, and the loop then skips the three digits.
        if (field[i] == '\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            // A backslash not followed by three octal digits is copied as it is.
            if (ok) {
                out.append(static_cast<char>(code));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    // The bytes are decoded as a local file name, the same way QFile decodes names.
    return QFile::decodeName(out);
}

} // namespace

void SetSystemReportFactsProvider(SystemReportFactsProvider provider)
{
    // Replaces any earlier provider. An empty function makes CreateSystemReport read the machine
    // again.
    debugState().provider = std::move(provider);
}

void SetSystemMetricsSource(SystemMetricsSource source)
{
    // Replaces any earlier source. An empty function leaves SystemMetrics empty.
    debugState().metrics = std::move(source);
}

QList<SystemReportDrive> CollectDrives(qint32 networkTimeoutMs)
{
    QList<SystemReportDrive> drives;
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        return drives;
    // Each mountinfo line holds the mount id, parent id, major:minor, root, mount point (field 4)
    // and optional fields, then "-", the file system type and the mount source.
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype dash = fields.indexOf(QByteArray("-"));
        // At least five fields before "-" and two after it are required. The empty last line and
        // any malformed line are skipped.
        if (fields.size() < 5 || dash < 5 || dash + 2 >= fields.size())
            continue;
        const QByteArray type = fields[dash + 1];
        bool pseudo = false;
        // An exact match against kPseudoFileSystems drops mounts such as proc. A type not in the
        // list is kept.
        for (const char* name : kPseudoFileSystems)
            pseudo = pseudo || type == name;
        if (pseudo)
            continue;
        const QString root = unescapeMountField(fields[4]);
        const QString source = unescapeMountField(fields[dash + 2]);
        // Only type 3 mounts get a timeout. All other mounts are queried directly in this thread.
        if (DriveTypeOfFileSystem(type) == 3) {
            // A stale network mount can block statfs for minutes: ask on a worker
            // and count it as not ready when it does not answer in time.
            auto promise = std::make_shared<std::promise<SystemReportDrive>>();
            std::future<SystemReportDrive> answer = promise->get_future();
            // The promise is shared with the detached thread, so set_value still has a target
            // after this function returns. The thread may outlive the report.
            std::thread([promise, root, type, source] { promise->set_value(driveFacts(root, type, source)); })
                .detach();
            // Each network mount may wait up to the full timeout. With 2000 ms and three mounts
            // that do not answer, collecting takes about six seconds.
            if (answer.wait_for(std::chrono::milliseconds(networkTimeoutMs)) == std::future_status::ready) {
                drives.append(answer.get());
            } else {
                // A mount that did not answer is reported with only its root, source and type. Its
                // other fields keep SystemReportDrive's defaults.
                SystemReportDrive drive;
                drive.Root = root;
                drive.ShareName = source;
                drive.DriveType = 3;
                drives.append(drive);
            }
        } else {
            drives.append(driveFacts(root, type, source));
        }
    }
    return drives;
}

SystemReportFacts CollectMachineFacts(qint32 networkTimeoutMs)
{
    SystemReportFacts f;
    f.Now = localNow();
    GetExeFileInfo(f.ExeSize, f.ExeDate, f.ExePath);
    const QDateTime exeLocal = f.ExeDate.toLocalTime();
    // The executable's date gets the same local-clock-as-UTC treatment as Now, so both print
    // alike.
    f.ExeDate = QDateTime(exeLocal.date(), exeLocal.time(), Qt::UTC);
    f.ExeName = GetFileNameNoExt(GetFileName(f.ExePath));
    f.VersionText = GetVersionText();
    f.VersionMajor = SORVALA_VERSION_MAJOR;
    f.VersionMinor = SORVALA_VERSION_MINOR;
    f.VersionRevision = SORVALA_VERSION_REVISION;
    f.SettingsFile = App().Opts().SettingsFileName();
    f.ProcessorName = GetProcessorInfo(f.ProcessorMaxClock, f.ProcessorCount);
    GetMemoryStatus(f.PhysicalTotal, f.PhysicalAvailable, f.VirtualTotal, f.VirtualAvailable);
    GetWindowsVersionText(f.OSVersionNumber, f.OSVersionName, f.OSServicePack);
    f.Drives = CollectDrives(networkTimeoutMs);
    // Without a metrics source, SystemMetrics stays empty and every metric row prints an empty
    // value.
    if (debugState().metrics)
        f.SystemMetrics = debugState().metrics();
    return f;
}

QString DefaultSystemReportPath()
{
    // The report and the debug file share one folder. CreateSystemReport creates that folder when
    // it defaults the report path.
    return AddBackslash(GetSpecialFolderPath(5)) + QStringLiteral("SV_DBG_SystemReport.csv");
}

QString DefaultDebugFileName()
{
    return AddBackslash(GetSpecialFolderPath(5)) + QStringLiteral("SV_Debug.txt");
}

QString DebugFileName()
{
    return debugState().fileName;
}

void DebugFileName(const QString& path)
{
    debugState().fileName = path;
}

void DebugWriteLine(const QVariant& f1, const QVariant& f2, const QVariant& f3, const QVariant& f4,
                    const QVariant& f5, const QVariant& f6)
{
    DebugState& state = debugState();
    const QVariant fields[6] = {f1, f2, f3, f4, f5, f6};
    // While SystemReportBytes is collecting, lines go to its buffer with the report's stamp rather
    // than to disk.
    if (state.report) {
        state.report->append(debugLineBytes(state.reportStamp, fields));
        return;
    }
    // The default name is taken on the first write and kept. CreateSystemReport may set its own
    // path here, after which debug lines go to that file.
    if (state.fileName.isEmpty())
        state.fileName = DefaultDebugFileName();
    // Each line opens, appends to and closes the file. A failure is only logged and is never shown
    // to the user.
    if (!appendToDebugFile(state.fileName, debugLineBytes(localNow(), fields)))
        DebugLog(QStringLiteral("DebugWriteLine: unable to append to ") + state.fileName);
}

QByteArray SystemReportBytes(const SystemReportFacts& f)
{
    // The report's lines go through DebugWriteLine like any debug line, into memory,
    // so the file is written once and whole.
    QByteArray bytes;
    DebugState& state = debugState();
    // The previous buffer and stamp are restored at the end. A report collected while another is
    // being collected therefore leaves the outer one as it was.
    QByteArray* const previous = state.report;
    const QDateTime previousStamp = state.reportStamp;
    state.report = &bytes;
    state.reportStamp = f.Now;
    // Only three fields are passed. The other three default to empty QVariants, which print as
    // empty quoted fields.
    const auto line = [](const QVariant& a, const QVariant& b = QVariant(), const QVariant& c = QVariant()) {
        DebugWriteLine(a, b, c);
    };
    // A blank row is an empty string rather than a separator, so it still has six empty quoted
    // fields.
    const auto blank = [&] { line(QString()); };
    const auto separator = [&] { line(QStringLiteral("-")); };
    const QString mb = QStringLiteral("MB");

    line(QStringLiteral("Date/Time"), f.Now);
    blank();
    separator();
    line(QStringLiteral("EXECUTABLE INFORMATION"));
    separator();
    line(QStringLiteral("EXE Name"), f.ExeName);
    line(QStringLiteral("EXE Version"), f.VersionText);
    line(QStringLiteral(" - Major"), f.VersionMajor);
    line(QStringLiteral(" - Minor"), f.VersionMinor);
    line(QStringLiteral(" - Revision"), f.VersionRevision);
    line(QStringLiteral("EXE Size"), FormatWithDecimalsGrouped(static_cast<double>(f.ExeSize), 0),
         QStringLiteral("bytes"));
    line(QStringLiteral("EXE Date"), f.ExeDate);
    line(QStringLiteral("EXE Path"), f.ExePath);
    line(QStringLiteral("Settings File"), f.SettingsFile);
    blank();
    separator();
    line(QStringLiteral("PROCESSOR, MEMORY & OS INFORMATION"));
    separator();
    line(QStringLiteral("Processor"));
    line(QStringLiteral(" - Name"), f.ProcessorName);
    line(QStringLiteral(" - Count"), f.ProcessorCount);
    line(QStringLiteral(" - Max Clock"), f.ProcessorMaxClock);
    blank();
    line(QStringLiteral("Memory"));
    line(QStringLiteral(" - Physical Total"), inMB(f.PhysicalTotal), mb);
    line(QStringLiteral(" - Physical Available"), inMB(f.PhysicalAvailable), mb);
    line(QStringLiteral(" - Virtual Total"), inMB(f.VirtualTotal), mb);
    line(QStringLiteral(" - Virtual Available"), inMB(f.VirtualAvailable), mb);
    blank();
    line(QStringLiteral("Operating System"));
    line(QStringLiteral(" - Version Number"), f.OSVersionNumber);
    line(QStringLiteral(" - Version Name"), f.OSVersionName);
    line(QStringLiteral(" - Service Pack"), f.OSServicePack);
    blank();
    // The locale id comes from the current QLocale, not from the facts, so a provider cannot
    // change it.
    const qint32 localeId = GetThreadLocaleID();
    line(QStringLiteral("Locale"));
    line(QStringLiteral(" - Locale ID"), localeId);
    line(QStringLiteral(" - Locale Name"), GetLocaleName(localeId));
    line(QStringLiteral(" - Numbers"));
    // These fixed test values show how this machine's locale prints the same numbers.
    line(QStringLiteral("     - CSng(12345.678)"), 12345.678F);
    line(QStringLiteral("     - Format(12345.678, '0.00')"), FormatWithDecimals(12345.678, 2));
    line(QStringLiteral("     - Format(12345.678, '0,00')"), FormatWithDecimalsGrouped(12345.678, 0));
    line(QStringLiteral("     - Format(12345.678, '#,##0.00')"), FormatWithDecimalsGrouped(12345.678, 2));
    line(QStringLiteral(" - Dates"));
    // Both dates are read with 1 as the first field and 2 as the second. The rows show whether the
    // locale takes 01/02 as 1 February or 2 January, and the short form also shows the two-digit
    // year pivot.
    const QDateTime longYear(readLocaleDate(1, 2, 2003), QTime(0, 0), Qt::UTC);
    const QDateTime shortYear(readLocaleDate(1, 2, 3), QTime(0, 0), Qt::UTC);
    line(QStringLiteral("     - Now"), f.Now);
    line(QStringLiteral("     - CDate('01/02/2003')"), longYear);
    line(QStringLiteral("     - CDate('01/02/03')"), shortYear);
    line(QStringLiteral("     - Format(CDate('01/02/2003'), 'ddd, dd/mm/yyyy')"), dayDatePattern(longYear.date()));
    line(QStringLiteral("     - Format(CDate('01/02/03'), 'ddd, dd/mm/yyyy')"), dayDatePattern(shortYear.date()));
    line(QStringLiteral("     - CSng('01/02/2003')"), dayNumber(longYear));
    line(QStringLiteral("     - CSng(Now)"), dayNumber(f.Now));
    blank();
    line(QStringLiteral("Drive Count"), static_cast<qint32>(f.Drives.size()));
    for (const SystemReportDrive& d : f.Drives) {
        line(QStringLiteral(" - ") + d.Root, d.ShareName);
        line(QStringLiteral("    - Type"), GetDriveTypeText(d.DriveType));
        if (d.IsReady) {
            line(QStringLiteral("    - File System"), d.FileSystem);
            line(QStringLiteral("    - Volume Name"), d.VolumeName);
            // The serial number is bracketed, so an empty one shows as [].
            line(QStringLiteral("    - Serial Number"), QStringLiteral("[") + d.SerialNumber + QStringLiteral("]"));
            line(QStringLiteral("    - Capacity"), inMB(d.TotalSize), mb);
            line(QStringLiteral("    - Free Space"), inMB(d.FreeSpace), mb);
        } else {
            // A drive that is not ready, including a network mount that timed out, gets this one
            // line in place of its details.
            line(QStringLiteral("    - [Drive Not Ready]"));
        }
    }
    blank();
    separator();
    line(QStringLiteral("SYSTEM METRICS INFORMATION"));
    separator();
    // Rows follow the table order. Index 44 appears twice, so both of its labels print the same
    // value.
    for (const MetricLabel& m : kMetricLabels) {
        const auto found = f.SystemMetrics.constFind(m.index);
        // A metric absent from the map prints as an empty string field.
        line(QLatin1String(m.label), found == f.SystemMetrics.constEnd() ? QVariant(QString()) : QVariant(*found));
    }
    state.report = previous;
    state.reportStamp = previousStamp;
    return bytes;
}

bool CreateSystemReport(QString& path)
{
    // An empty path is replaced, and the caller sees the chosen path through the reference.
    if (path.isEmpty()) {
        path = DefaultSystemReportPath();
        // A new account may not have its documents folder yet.
        QDir().mkpath(GetFolderPath(path));
    }
    // The report's path also becomes the debug file, so later DebugWriteLine calls append to the
    // report.
    DebugFileName(path);
    // An installed provider takes the place of reading the machine.
    const SystemReportFacts facts = debugState().provider ? debugState().provider() : CollectMachineFacts();
    // The whole report is built in memory before the file is touched.
    const QByteArray bytes = SystemReportBytes(facts);
    // What a report cut off by a kill left beside the file goes first.
    RemoveStaleSaveCopies(path);
    clsSaveFile file(path);
    // If open, write or commit fails, the user is shown the path and clsSaveFile's reason, and
    // false is returned.
    if (!file.Open() || !file.Write(bytes) || !file.Commit()) {
        const QString cause = file.ErrorText();
        MsgBox(QStringLiteral("Unable to write the system report:\r\n\r\n   ") + path
                   + (cause.isEmpty() ? QString() : QStringLiteral("\r\n\r\n") + cause),
               vbInformation, App().ApplicationTitle());
        return false;
    }
    return true;
}

qint32 GetThreadLocaleID()
{
    const QString name = QLocale().name();
    // Matches QLocale::name() exactly: "en_GB" gives 2057, and a name not in kLocaleIds, such as
    // "en_PH", gives 0.
    for (const auto& [localeName, id] : kLocaleIds) {
        if (name == QLatin1String(localeName))
            return id;
    }
    return 0;
}

QString GetLocaleName(qint32 localeId)
{
    // The table is built once, on the first call.
    static const QHash<qint32, QString> names = [] {
        QHash<qint32, QString> table;
        for (const LocaleNameEntry& e : kLocaleNames)
            table.insert(e.id, QString::fromUtf8(e.name));
        return table;
    }();
    const auto found = names.constFind(localeId);
    if (found != names.constEnd())
        return *found;
    // An id with no name, 0 included, prints in this form, such as [UNKNOWN (0)].
    return QStringLiteral("[UNKNOWN (") + QString::number(localeId) + QStringLiteral(")]");
}

} // namespace sorvala
