// The anonymous blocks an element writer leaves behind: the block a slab
// or profile was drawn from before it was written again, and the blocks of
// an element whose writing failed part way. Each is erased once no entity
// of the drawing (in a space or inside another block) shows it, so a block
// a copy of the element still shows is kept.
#pragma once

#include <string>

#include "host/util/adscodes.h"

// Erases the anonymous block of that name when nothing shows it, then, in
// turn, each anonymous block that was shown only from the blocks erased;
// false when the named block is kept (shown, not anonymous, or not found).
bool EraseBlockNobodyShows(const std::string& name);

// The name of the block an INSERT shows; empty for any other entity.
std::string ShownBlockName(const ads_name insert);
