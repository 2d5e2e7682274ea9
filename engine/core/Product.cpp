// The product's names, as the game gave them.
#include "engine/core/Product.h"

#include <utility>

namespace engine {

namespace {
ProductNames& Names() {
    static ProductNames names;
    return names;
}
} // namespace

void SetProduct(ProductNames names) {
    Names() = std::move(names);
}

const ProductNames& Product() {
    return Names();
}

} // namespace engine
