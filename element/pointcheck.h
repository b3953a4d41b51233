// What a program that checks det J only at some points concludes: det J of the element at
// each point of a rule (element/quadrature.h), the smallest, and whether every one is
// positive, computed in doubles as a solver computes them; and the sentence that sets this
// beside the certified verdict over the whole element.
#pragma once

#include <string>

#include "element/quadrature.h"

struct Node;
struct ElementType;

struct PchResult {
    int count;                    // points of the rule
    double det[kQdrMaxPoints];    // det J at each point, in the rule's order
    double minValue;              // the smallest of them
    int positive;                 // how many are above 0
    int accepts;                  // 1 when every one is above 0
};

// det J of the element of that type with those nodes at every point of the rule, into *out.
// Returns 0 (out untouched) for a null type or a rule of no points.
int pchEvaluate(const ElementType* type, const Node* nodes, const QdrRule& rule, PchResult* out);

// The sentence of the readout: "regra 2×2: det J > 0 nos 4 pontos (mín. 4) — um programa que
// só verifica aí aceitaria este elemento inválido", "... aceita; o elemento é válido", or with
// a point where det J <= 0, "regra 3×3: det J ≤ 0 em 2 dos 9 pontos (mín. -2) — um programa
// que só verifica aí recusaria este elemento inválido". verdict is the certified BdsVerdict
// of the whole element (element/certify/bounds.h).
std::string pchConclusion(const QdrRule& rule, const PchResult& result, int verdict);
