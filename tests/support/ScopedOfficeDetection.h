#pragma once
#include "settings/ISessionServices.h"
#include "settings/clsApplicationOptions.h"

namespace sorvala::test {

// Sets what the office detection found for the life of a scope and restores
// what it found before.
class ScopedOfficeDetection {
public:
    ScopedOfficeDetection(bool word, bool excel)
        : m_Word(Services().Opts().WordIsPresent()), m_Excel(Services().Opts().ExcelIsPresent())
    {
        Services().Opts().SetOfficeDetected(word, excel);
    }
    ~ScopedOfficeDetection() { Services().Opts().SetOfficeDetected(m_Word, m_Excel); }
    ScopedOfficeDetection(const ScopedOfficeDetection&) = delete;
    ScopedOfficeDetection& operator=(const ScopedOfficeDetection&) = delete;

private:
    bool m_Word;
    bool m_Excel;
};

} // namespace sorvala::test
