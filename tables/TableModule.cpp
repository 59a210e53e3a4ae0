/*
 * Holds the state that tables share and registers their classes. The start and stop lists must
 * name the same classes, or one would stay registered after the stop.
 */
#include "tables/TableModule.h"

#include "tables/ClassRegistry.h"
#include "tables/TDataTable.h"
#include "tables/TMultiObjectTable.h"
#include "tables/TObjectTable.h"

namespace kelvaro {

bool TableBusy = false;
TBaseTable* IterTable = nullptr;
std::int32_t IterIndex = 0;

void InitTableModule()
{
    RegisterClasses({ ClassOf<TDataTable>(), ClassOf<TObjectTable>(), ClassOf<TMultiObjectTable>() });
    TableBusy = false;
}

void DoneTableModule()
{
    UnRegisterClasses({ ClassOf<TDataTable>(), ClassOf<TObjectTable>(), ClassOf<TMultiObjectTable>() });
}

} // namespace kelvaro
