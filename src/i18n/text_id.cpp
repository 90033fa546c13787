/*
 * Expands ORVALIN_TEXT_IDS into a constant array of its TextId names, in list order, returned as a
 * span.
 */
#include "i18n/text_id.h"

namespace orvalin {

namespace {

constexpr TextId kNamedTextIds[] = {
#define ORVALIN_TEXT_ID_ENTRY(name, number) TextId::name,
    ORVALIN_TEXT_IDS(ORVALIN_TEXT_ID_ENTRY)
#undef ORVALIN_TEXT_ID_ENTRY
};

}  // namespace

std::span<const TextId> NamedTextIds() { return kNamedTextIds; }

}  // namespace orvalin
