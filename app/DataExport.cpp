#include "app/DataExport.h"

#include "foundation/Exception.h"

void ExportData()
{
    ThrowMessage(__FILE__, __LINE__, "the data export is not built yet");
}
