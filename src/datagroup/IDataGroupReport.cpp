/*
 * Keeps the registered report maker in a file-local pointer. Registering again replaces it, and
 * registering null makes MakeDataGroupReport return null.
 */
#include "datagroup/IDataGroupReport.h"

namespace sorvala {

namespace {
DataGroupReportMaker gReportMaker = nullptr;
} // namespace

void SetDataGroupReportMaker(DataGroupReportMaker maker)
{
    gReportMaker = maker;
}

std::shared_ptr<IDataGroupReport> MakeDataGroupReport()
{
    return gReportMaker ? gReportMaker() : nullptr;
}

} // namespace sorvala
