#pragma once

// Favourites: the store fav.dat, adding and deleting, the favourites page.
#include "favourites/fav_page.h"
#include "favourites/fav_store.h"
#include "favourites/favourites.h"
#include "favourites/title_lookup.h"
