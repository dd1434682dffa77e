/*
 * Returns the build's ZEPHORN_HOMEPAGE value, or empty when the macro is undefined.
 */
#include "core/desktop/ProductInfo.h"

#ifndef ZEPHORN_HOMEPAGE
#define ZEPHORN_HOMEPAGE ""
#endif

namespace zephorn {

std::string_view HomePageAddress() noexcept {
    return ZEPHORN_HOMEPAGE;
}

} // namespace zephorn
