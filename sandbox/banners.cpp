/*
 * Keeps the banner list and looks it up by id, for exact matches and for rotation.
 */
#include "banners.h"

#include "embeddedfiles.h"

const std::vector<Banner> &banners()
{
    // Built on the first call and kept until exit, so the references and pointers handed out by
    // the lookups stay valid.
    static const std::vector<Banner> list = {
        {1, embeddedFile("banner1.gif"), "/products/reply_to_ovik.html",
         "Reply-to-Ovik: read the answers to your messages on your desktop"},
        {2, embeddedFile("banner2.gif"), "/products/broadcast_addon.html",
         "Broadcast Add-on: one message to hundreds of recipients"},
        {3, embeddedFile("banner3.gif"), "/products/ovik_plus.html",
         "OvikClient Plus: no advertisements"},
        {4, embeddedFile("banner4.gif"), "/countries.html", "Send SMS to more than 100 countries"},
    };
    return list;
}

const Banner *findBanner(long long id)
{
    for (const Banner &banner : banners()) {
        if (banner.id == id)
            return &banner;
    }
    return nullptr;
}

const Banner &nextBanner(long long currentId)
{
    const std::vector<Banner> &list = banners();
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Id 4 sits at index 3, and (3 + 1) % 4 = 0 leads back to banner 1.
        if (list[i].id == currentId)
            return list[(i + 1) % list.size()];
    }
    // Needs a non-empty list.
    return list.front();
}
