/*
 * Resolves a main-window tab key to the session's data group by reading a whole-number UID from
 * the key and matching it against the application's data group collection.
 */
#include "app/modDataGroupTag.h"

#include "app/clsApplication.h"
#include "datagroup/clsDataGroup.h"
#include "datagroup/clsDataGroupList.h"

#include <QLocale>
#include <cmath>

namespace sorvala {

bool DataGroupFromTag(QString& key, std::shared_ptr<clsDataGroup>& group)
{
    key.remove(QLatin1Char('q'));
    bool numeric = false;
    // The C locale reads "12" and "12.0" alike, and "1e3" parses as UID 1000.
    const double number = QLocale::c().toDouble(key.trimmed(), &numeric);
    if (numeric) {
        group.reset();
        // Only whole numbers from 1 to the largest qint32 are looked up, so the keys "q0", "q-3"
        // and "q1.5" leave group empty.
        if (std::isfinite(number) && number == std::trunc(number) && number >= 1.0 && number <= 2147483647.0) {
            const auto uid = static_cast<qint32>(number);
            for (const auto& candidate : App().DataGroupList()->DataGroupCollection()) {
                if (candidate->UID() == uid) {
                    group = candidate;
                    break;
                }
            }
        }
    }
    return group != nullptr;
}

} // namespace sorvala
