#pragma once

// Favourites: the store fav.dat and, with later work, the favourites page.
#include "favourites/fav_store.h"
