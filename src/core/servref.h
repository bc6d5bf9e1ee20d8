#pragma once

// Where a merged row came from (collector slot, server index), kept beside
// the grid row by row.
struct tservref
{
    int col = -1;
    int index = -1;
    bool operator==(const tservref &) const = default;
};
