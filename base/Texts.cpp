/*
 * Lists every text id from zero up to Rs::Count, in table order.
 */
#include "base/Texts.h"

std::vector<Rs> translatableTexts()
{
    std::vector<Rs> ids;
    for (std::size_t i = 0; i < static_cast<std::size_t>(Rs::Count); ++i)
        ids.push_back(static_cast<Rs>(i));
    return ids;
}
