#pragma once
// The advertisement banners the sandbox rotates through: its own
// animated GIFs of 468 x 60 pixels, served at /banners/<id>.gif.

#include <string>
#include <string_view>
#include <vector>

struct Banner {
    int id = 0;
    std::string_view gif;  // the image bytes
    std::string clickPath; // path on the web site opened by a click
    std::string hint;
};

const std::vector<Banner> &banners();

// The banner after the one with this id, in a cycle; the first one for -1 or any
// id that names no banner.
const Banner &nextBanner(long long currentId);

// The banner with this id, or nullptr.
const Banner *findBanner(long long id);
