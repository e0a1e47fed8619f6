#include "app/ErrorReports.h"

#include "foundation/Exception.h"

#include <vector>

namespace
{
std::vector<TErrorReport> Reports;
} // namespace

int GetNumberOfErrorReports()
{
    return static_cast<int>(Reports.size());
}

const TErrorReport& GetErrorReport(int Index)
{
    ASSERT1(Index>=0 && Index<GetNumberOfErrorReports(), Index);
    return Reports[static_cast<size_t>(Index)];
}

void AddErrorReport(TErrorReport Report)
{
    Reports.push_back(std::move(Report));
}

void ClearErrorReports()
{
    Reports.clear();
}

void DeleteErrorFile()
{
    // The error file is written and read by the crash reports, which are not
    // assembled yet; there is none to delete.
}
