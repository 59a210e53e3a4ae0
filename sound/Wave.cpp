/*
 * Forwards requests to the one global table, after a null check where a table is needed. The play
 * routines first overwrite all three options, since these persist in the table and would otherwise
 * carry over from one request to the next.
 */
#include "sound/Wave.h"

#include "services/Exceptions.h"

namespace kelvaro {

// Constant-initialised (a null pointer): no code runs before main for it.
std::unique_ptr<TWaveTable> WaveTable;

void InitWaveModule()
{
    if (!WaveTable)
        WaveTable = std::make_unique<TWaveTable>();
}

void DoneWaveModule()
{
    WaveTable.reset();
}

WaveIndex AddWave(std::string_view Name, const ResourceModule& Module)
{
    if (!WaveTable)
        throw Exception("The sound bank has not been started");
    return WaveTable->AddResource(Name, Module);
}

void PlayWave(WaveIndex Index)
{
    if (!WaveTable)
        return;
    WaveTable->Loop = false;
    WaveTable->Sync = false;
    WaveTable->NoStop = false;
    WaveTable->PlayItem(Index);
}

void PlayWaveNoStop(WaveIndex Index)
{
    if (!WaveTable)
        return;
    WaveTable->Loop = false;
    WaveTable->Sync = false;
    // PlayFlags then gives 0x11: Async 1 plus NoStop 0x10.
    WaveTable->NoStop = true;
    WaveTable->PlayItem(Index);
}

void StopWave()
{
    TWaveTable::Stop();
}

} // namespace kelvaro
