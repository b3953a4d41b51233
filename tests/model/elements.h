// Elements of any type, made from its row of the table, for the tests of the model.
#pragma once

#include <cmath>
#include <random>
#include <vector>

#include "element/element.h"
#include "element/shape.h"

// The type's parametric nodes stretched and sheared into the world, x = 2 + 3r + 0.5s and
// y = -1 + 0.4r + 2.5s, then each node moved by up to `wobble` in x and in y, an amount of its
// own, so that the element is distorted but valid and no two samples share a determinant.
inline std::vector<Node> distortedElement(const ElementType& t, double wobble = 0.15) {
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) {
        const double r = t.nodes[i][0], s = t.nodes[i][1];
        nodes.push_back({2.0 + 3.0 * r + 0.5 * s + wobble * std::sin(1.7 * i + 0.3),
                         -1.0 + 0.4 * r + 2.5 * s + wobble * std::cos(2.3 * i + 0.1)});
    }
    return nodes;
}

// The type's parametric nodes on the square [0, 1]^2 (triangles: their right triangle), each
// moved at random by up to jitter times the spacing of the nodes (1 / degree) in x and in y.
template <typename Rng>
std::vector<Node> randomElement(const ElementType& t, Rng& rng, double jitter) {
    std::uniform_real_distribution<double> move(-jitter / t.degree, jitter / t.degree);
    std::vector<Node> nodes;
    for (int i = 0; i < t.count; ++i) {
        const double r = t.nodes[i][0], s = t.nodes[i][1];
        const double x = t.family == 1 ? r : 0.5 * (r + 1), y = t.family == 1 ? s : 0.5 * (s + 1);
        nodes.push_back({x + move(rng), y + move(rng)});
    }
    return nodes;
}
