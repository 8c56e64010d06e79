#pragma once
#include <QtGlobal>

#include <memory>

namespace sorvala {

// The modal dialogs of the output room. The gui library implements them and
// registers the implementation at start; tests register fakes. Without a
// registered implementation every dialog answers false, so nothing is output.
class IOutputDialogs {
public:
    virtual ~IOutputDialogs() = default;

    // The image output dialog. The four arguments go in as the remembered
    // choices and come back as the user's only when the answer is true (Save);
    // on false (Cancel) they keep the caller's values.
    virtual bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave) = 0;
};

IOutputDialogs* OutputDialogs();
void SetOutputDialogs(std::shared_ptr<IOutputDialogs> dialogs);

// The registered dialog's answer; false without a registered implementation.
bool GetImageType(qint32& fileType, qint32& resolution, qint32& quality, bool& openAfterSave);

} // namespace sorvala
