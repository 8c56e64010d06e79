#pragma once
#include <QByteArray>
#include <QString>

#include <functional>

namespace sorvala::test {

// How a name the program chose as a free one can be taken before the program's
// file takes it: by another save of the same name (two exports or two backups
// in the same second), a plain file, a folder, a link to a file of another
// owner (as root, the file is given to another user) or a link to nothing.
enum class Taker { Save, File, Folder, ForeignLink, DanglingLink };

struct TakenNameCase {
    const char* label;
    Taker taker;
};

inline constexpr TakenNameCase kTakenNameCases[] = {
    {"a second save of the same name", Taker::Save},
    {"a plain file", Taker::File},
    {"a folder", Taker::Folder},
    {"a link to a file of another owner", Taker::ForeignLink},
    {"a link to nothing", Taker::DanglingLink},
};

// Takes the name at path as the case says. A link names a file in the folder
// elsewhere (outside the program's folder). A second save is made by
// saveAnother when given (the program's own second save of that name), else
// by a no-replace save of "the other save".
class TakenName {
public:
    TakenName(Taker taker, const QString& elsewhere) : m_Taker(taker), m_Elsewhere(elsewhere) {}
    void Take(const QString& path, const std::function<void(const QString&)>& saveAnother = {});
    // gtest expectations: what holds the name is what took it, unchanged (a
    // link's file byte-equal, a link still a link), and what a second save
    // wrote when it was made by the default.
    void ExpectKept(const QString& path) const;

private:
    Taker m_Taker;
    QString m_Elsewhere;
    bool m_OwnSave = false;
};

// When the name is taken: after its choice, as the writer checks it once more
// (modFiles' SetBeforeCheckingNameHook), or after that check, as the commit
// takes it (SetBeforeTakingNameHook).
enum class TakenAt { Check, Commit };

// The test's hook between the choice of a name and its commit: the first check
// or commit (as at says) of a name passing wanted gets the name taken first.
// Removed again on destruction.
class TakeNameMeanwhile {
public:
    TakeNameMeanwhile(TakenName& taker, std::function<bool(const QString&)> wanted,
                      std::function<void(const QString&)> saveAnother = {}, TakenAt at = TakenAt::Commit);
    ~TakeNameMeanwhile();
    TakeNameMeanwhile(const TakeNameMeanwhile&) = delete;
    TakeNameMeanwhile& operator=(const TakeNameMeanwhile&) = delete;
    // The name taken; empty while none was.
    QString Taken() const { return m_Taken; }

private:
    QString m_Taken;
    TakenAt m_At;
};

} // namespace sorvala::test
