// The tile built-ins: add, find, query, change and delete the current room's running tiles
// and act on tile layers (all tiles of one depth). Main thread only.
#pragma once

// Registers the tile getters, setters, counts and ids, tile_add, tile_exists, tile_delete
// and the tile_layer_ built-ins in their order.
void InitTileFunctions();
