// The probe: which points of the parent element the map takes to a world point.
//
// The search runs over the pieces of the parent element (invmap_piece.h) in the index
// (invmap_index.h). Every piece's enclosures hold its whole image, so a point in none of
// them is outside, proven, and the index hands over the few pieces whose enclosures hold it.
//
// Each such piece is settled in one of three ways. On a certified piece, with A, q and the
// weighted norm of invmap_piece.h, every root u* in the piece obeys, for any u there,
//   u* - (u - A (F(u) - X)) = E (u* - u),   ||E|| <= q,
// (E is I - A J averaged along the segment from u to u*), so the roots lie in the ball around
// the simplified Newton point of radius q ||u* - u||, and ||u* - u|| <= ||A (F(u) - X)|| /
// (1 - q). Allowing F(u*) to miss X by a margin widens the ball by ||A|| margin / (1 - q). A
// ball that misses the piece rules the piece out; an iterate of Newton's method that comes to
// rest with a small residual is its one root. Near a root outside the piece the ball sits
// beyond the piece's side, which is how a point just outside the element is proven outside.
// An uncertified piece (where det J changes sign or nearly vanishes) is cut in four and its
// children whose enclosures hold the point are searched in turn, breadth first; at the depth
// limit, or once the cuts have spent their share of the query's work budget, Newton's method
// runs from several starts in the piece, and a piece that yields no root is left undecided.
// The work budget (element/certify/search.h) bounds the whole query: the pieces cut and every
// step of Newton's method are charged to it, and a piece the budget leaves unsettled makes the
// answer say that the limit was reached.
#include "element/probe/invmap.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "element/certify/search.h"
#include "element/element.h"
#include "element/probe/invmap_index.h"
#include "element/probe/invmap_piece.h"
#include "element/grid/subdiv.h"

namespace {

constexpr int kMaxDepth = 30;      // pieces cut during a query down to this
// The work of a query, in the budget's units (about a tenth of a microsecond each): cutting a
// piece in four makes four pieces, each from the map at a lattice of points, as much work as
// some twenty cuts of the searches; one step of Newton's method is one unit. The cuts stop
// while kNewtonReserve is left, so that the pieces left uncut are still tried from several
// starts.
constexpr long kSplitCost = 20;
constexpr long kNewtonReserve = 14000;
constexpr int kIterations = 40;
constexpr double kAccept = 1e-9;   // residual that counts as a root, times the size
constexpr double kMargin = 2e-12;  // how near no point may map for an outside, times the size
constexpr double kExact = 1e-13;   // residual at the level of rounding, times the size
constexpr double kSame = 1e-7;     // parametric distance of points counted as one
constexpr double kRest = 1e-9;     // Newton step, in parent units, of a method at rest

struct Root {
    double r, s, res;
};

// One query: the point relative to the map's reference, its tolerances and what was found.
struct Query {
    const InvMap& map;
    std::vector<InvPiece>& queue;
    double x, y;
    double accept, margin, exact;   // kAccept, kMargin, kExact times the size
    Root roots[kInvMaxPoints + 1];
    int count = 0;
    int undecided = 0;              // pieces left undecided
    int unsettled = 0;              // pieces the work budget left unsettled
    long work = 0;                  // units charged
    const SrchBudget& budget;
};

// Charges units of work to the query's budget; false, charging nothing, when it has run out.
bool spend(Query& q, long units) {
    if (!srchCharge(units)) return false;
    q.work += units;
    return true;
}

// Puts a local point back into the piece.
void intoPiece(int triangular, double* u, double* v) {
    if (triangular && *u + *v > 1.0) {
        const double d = 0.5 * (*u + *v - 1.0);
        *u -= d, *v -= d;
    }
    if (*u < 0.0) *u = 0.0, *v = std::min(std::max(*v, 0.0), 1.0);
    if (*v < 0.0) *v = 0.0, *u = std::min(std::max(*u, 0.0), 1.0);
    if (!triangular) *u = std::min(*u, 1.0), *v = std::min(*v, 1.0);
}

// Puts a parent point into the parent element.
void intoParent(int triangular, double* r, double* s) {
    if (!triangular) {
        *r = std::min(std::max(*r, -1.0), 1.0), *s = std::min(std::max(*s, -1.0), 1.0);
        return;
    }
    *r = std::max(*r, 0.0), *s = std::max(*s, 0.0);
    if (*r + *s > 1.0) {
        const double d = 0.5 * (*r + *s - 1.0);
        *r = std::max(*r - d, 0.0), *s = std::max(*s - d, 0.0);
        *s = std::min(*s, 1.0 - *r);
    }
}

// The map at the piece's local point less the query point, into gx, gy, and with jac not
// null the local Jacobian {x_u, x_v, y_u, y_v}; returns the residual.
double gap(const Query& q, const InvPiece& p, double u, double v, double* gx, double* gy,
           double* jac) {
    double r, s, fx, fy, jp[4];
    invPieceParent(p, u, v, &r, &s);
    invMapEval(q.map, r, s, &fx, &fy, jac ? jp : nullptr);
    *gx = fx - q.x, *gy = fy - q.y;
    if (jac) {
        jac[0] = jp[0] * p.e1[0] + jp[1] * p.e1[1];
        jac[1] = jp[0] * p.e2[0] + jp[1] * p.e2[1];
        jac[2] = jp[2] * p.e1[0] + jp[3] * p.e1[1];
        jac[3] = jp[2] * p.e2[0] + jp[3] * p.e2[1];
    }
    return std::hypot(*gx, *gy);
}

// The step towards a root from a local point with Jacobian j and gap (gx, gy): Newton's, or
// where J is singular or nearly so (det J within 1e-8 of |J|^2) the least-squares step
// (J^T J + lambda I)^-1 J^T g with a small lambda, which still solves in the direction J
// does not flatten (an element squeezed flat has det J = 0 everywhere). False when J is
// zero or not finite.
bool step(const double* j, double gx, double gy, double* du, double* dv) {
    const double det = j[0] * j[3] - j[1] * j[2];
    const double n2 = j[0] * j[0] + j[1] * j[1] + j[2] * j[2] + j[3] * j[3];
    if (!(n2 > 0.0) || !std::isfinite(n2)) return false;
    if (std::fabs(det) > 1e-8 * n2) {
        *du = (j[3] * gx - j[1] * gy) / det, *dv = (j[0] * gy - j[2] * gx) / det;
        return true;
    }
    const double lambda = 1e-12 * n2;
    const double a11 = j[0] * j[0] + j[2] * j[2] + lambda;
    const double a22 = j[1] * j[1] + j[3] * j[3] + lambda;
    const double a12 = j[0] * j[1] + j[2] * j[3];
    const double b1 = j[0] * gx + j[2] * gy, b2 = j[1] * gx + j[3] * gy;
    const double m = a11 * a22 - a12 * a12;
    *du = (a22 * b1 - a12 * b2) / m, *dv = (a11 * b2 - a12 * b1) / m;
    return std::isfinite(*du) && std::isfinite(*dv);
}

// How far the full step (du, dv) from the piece's local point would move it within the
// parent element, in parent units: 0 at a root, and near 0 on the element's side where the
// root lies just beyond it.
double move(const Query& q, const InvPiece& p, double u, double v, double du, double dv) {
    double r, s;
    invPieceParent(p, u, v, &r, &s);
    double tr = r - (du * p.e1[0] + dv * p.e2[0]), ts = s - (du * p.e1[1] + dv * p.e2[1]);
    intoParent(q.map.triangular, &tr, &ts);
    return std::max(std::fabs(tr - r), std::fabs(ts - s));
}

struct Newton {
    double u, v;     // the iterate of least residual
    double res;      // its residual
    double move;     // the full step from there (move above)
    int ended;       // 1 when the work budget ended the method
};

// Newton's method in the piece from (u, v), each iterate put back into the piece and no step
// longer than the piece; it stops when the residual has not fallen for three steps, or when
// the work budget ends.
Newton newton(Query& q, const InvPiece& p, double u, double v) {
    Newton best{u, v, HUGE_VAL, HUGE_VAL, 0};
    int stale = 0;
    for (int it = 0; it < kIterations; ++it) {
        if (!spend(q, 1)) {
            best.ended = 1;
            break;
        }
        double gx, gy, j[4];
        const double res = gap(q, p, u, v, &gx, &gy, j);
        const bool better = res < best.res;
        if (better) {
            best = Newton{u, v, res, 0.0, 0};
            stale = 0;
        } else if (++stale == 3) {
            break;
        }
        double du, dv;
        if (res == 0.0 || !step(j, gx, gy, &du, &dv)) break;
        if (better) best.move = move(q, p, u, v, du, dv);
        const double len = std::max(std::fabs(du), std::fabs(dv));
        if (len < 1e-13) break;
        if (len > 1.0) du /= len, dv /= len;
        double nu = u - du, nv = v - dv;
        intoPiece(q.map.triangular, &nu, &nv);
        if (nu == u && nv == v) break;
        u = nu, v = nv;
    }
    return best;
}

// Whether Newton's method ended at a root: the residual within the tolerance, and the method
// at rest there or the residual at the level of rounding (where J is nearly singular the
// step says little). A point on a piece's side whose residual is small only because the map
// is nearly flat there is no root: its step leads on into the next piece.
bool isRoot(const Query& q, const Newton& n) {
    return n.res <= q.accept && (n.move <= kRest || n.res <= q.exact);
}

// Whether the certified piece holds no point that maps within margin (in x and in y), from
// the gap (gx, gy) at its local point (u, v): the ball of the header's comment, a box of
// half-widths rho and rho w in the piece's weighted norm, misses the piece. Both are convex;
// the axes u, v and, for the triangle, u + v separate them if anything does.
bool ruledOut(const Query& q, const InvPiece& p, double margin, double u, double v, double gx,
              double gy) {
    const double du = p.a[0] * gx + p.a[1] * gy, dv = p.a[2] * gx + p.a[3] * gy;
    const double cu = u - du, cv = v - dv;
    const double norm = std::max(std::fabs(du), std::fabs(dv) / p.w);
    const double rho = (p.q * norm + p.anorm * margin) / (1.0 - p.q) * (1.0 + 1e-9);
    const double ru = rho, rv = rho * p.w;
    if (cu + ru < 0.0 || cv + rv < 0.0) return true;
    if (q.map.triangular) return cu + cv - (ru + rv) > 1.0;
    return cu - ru > 1.0 || cv - rv > 1.0;
}

// Records the root Newton's method found in the piece unless one within kSame is known; the
// one of smaller residual stays. Returns 0 once more than kInvMaxPoints roots are known.
int addRoot(Query& q, const InvPiece& p, const Newton& n) {
    double r, s;
    invPieceParent(p, n.u, n.v, &r, &s);
    intoParent(q.map.triangular, &r, &s);   // local rounding may leave a last bit over
    for (int k = 0; k < q.count; ++k) {
        Root& o = q.roots[k];
        if (std::fabs(o.r - r) <= kSame && std::fabs(o.s - s) <= kSame) {
            if (n.res < o.res) o = Root{r, s, n.res};
            return 1;
        }
    }
    q.roots[q.count++] = Root{r, s, n.res};
    return q.count <= kInvMaxPoints;
}

// A piece at the end of the search: Newton's method from its centre and from near each
// corner, as far as the work budget goes. Returns 0 when the search is over (more roots than
// are listed).
int lastTry(Query& q, const InvPiece& p) {
    double starts[5][2] = {{0, 0}, {0.1, 0.1}, {0.9, 0.1}, {0.1, 0.9}, {0.9, 0.9}};
    invPieceCentre(q.map.triangular, &starts[0][0], &starts[0][1]);
    if (q.map.triangular) starts[2][0] = starts[3][1] = 0.8;
    const int count = q.map.triangular ? 4 : 5;
    int found = 0, ended = 0;
    for (int k = 0; k < count && !ended; ++k) {
        const Newton n = newton(q, p, starts[k][0], starts[k][1]);
        ended = n.ended;
        if (!isRoot(q, n)) continue;
        found = 1;
        if (!addRoot(q, p, n)) return 0;
    }
    if (!found) ++(ended ? q.unsettled : q.undecided);
    return 1;
}

// Cuts the piece and queues the children whose enclosures hold the point; false when the
// depth limit does not allow it or the cuts have spent their share of the work budget.
bool refine(Query& q, const InvPiece& p) {
    if (p.depth >= kMaxDepth || q.budget.left() < kSplitCost + kNewtonReserve ||
        !spend(q, kSplitCost))
        return false;
    InvPiece children[4];
    if (!invPieceSplit(q.map, p, children)) return false;
    for (const InvPiece& c : children)
        if (invPieceHolds(c, q.x, q.y)) q.queue.push_back(c);
    return true;
}

// Settles one piece as the header's comment says. A piece is first ruled out from its centre
// only when none of its points maps within a root's tolerance, so that a point a hair outside
// the element is still found on its side by Newton's method; after that, with the margin of
// an outside answer. Returns 0 when the search is over.
int settle(Query& q, const InvPiece& p) {
    if (!p.certified) return refine(q, p) ? 1 : lastTry(q, p);
    double u, v, gx, gy;
    invPieceCentre(q.map.triangular, &u, &v);
    if (!spend(q, 1)) {
        ++q.unsettled;
        return 1;
    }
    gap(q, p, u, v, &gx, &gy, nullptr);
    if (ruledOut(q, p, q.accept, u, v, gx, gy)) return 1;
    const Newton n = newton(q, p, u, v);
    if (isRoot(q, n)) return addRoot(q, p, n);
    if (n.ended) {
        ++q.unsettled;
        return 1;
    }
    gap(q, p, n.u, n.v, &gx, &gy, nullptr);
    if (ruledOut(q, p, q.margin, n.u, n.v, gx, gy) || refine(q, p)) return 1;
    return lastTry(q, p);
}

// The roots into out, by r, then s, each with det J.
void answer(const Query& q, InvResult* out) {
    Root roots[kInvMaxPoints + 1];
    std::copy(q.roots, q.roots + q.count, roots);
    auto before = [](const Root& a, const Root& b) {
        return a.r < b.r || (a.r == b.r && a.s < b.s);
    };
    for (int k = 1; k < q.count; ++k)
        for (int i = k; i > 0 && before(roots[i], roots[i - 1]); --i)
            std::swap(roots[i], roots[i - 1]);
    out->count = std::min(q.count, kInvMaxPoints);
    out->more = q.count > kInvMaxPoints;
    for (int k = 0; k < out->count; ++k) {
        double fx, fy, j[4];
        invMapEval(q.map, roots[k].r, roots[k].s, &fx, &fy, j);
        const double scaled = j[0] * j[3] - j[1] * j[2];
        const double det = std::ldexp(scaled, 2 * q.map.shift);
        out->points[k] = InvPoint{roots[k].r, roots[k].s, det,
                                  scaled == 0.0 || std::isnormal(det) ? 1 : 0};
    }
    out->limited = q.unsettled > 0;
    out->work = q.work;
    out->answer = q.count > 0                          ? kInvInside
                  : q.undecided > 0 || q.unsettled > 0 ? kInvUndecided
                                                       : kInvOutside;
}

}  // namespace

InvAnswer invProbe(double x, double y, InvResult* out) {
    *out = InvResult{};
    out->answer = kInvOutside;
    const ElementType* type = shpTypeOf(elmNumNodes);
    if (type == nullptr || sdvGrid == nullptr) return out->answer;
    if (!invIndexUpdate(type)) return out->answer = kInvUndecided;
    static std::vector<InvPiece> queue;   // kept, so that a query allocates nothing
    const InvMap& map = invIndexMap();
    const SrchBudget budget(kInvBudget);
    // The point in the map's scaled units: a difference rounded once, scaled exactly.
    Query q{map,
            queue,
            std::ldexp(x - map.refX, -map.shift),
            std::ldexp(y - map.refY, -map.shift),
            kAccept * map.size,
            kMargin * map.size,
            kExact * map.size,
            {},
            0,
            0,
            0,
            0,
            budget};
    queue.clear();
    invIndexCandidates(q.x, q.y, &queue);
    for (std::size_t k = 0; k < queue.size(); ++k) {
        if (budget.ended()) {   // the pieces left are not even tried
            q.unsettled += static_cast<int>(queue.size() - k);
            break;
        }
        const InvPiece p = queue[k];   // a copy: settling may add to the queue
        if (!settle(q, p)) break;
    }
    answer(q, out);
    return out->answer;
}

int invLocate(double x, double y, double* r, double* s, double* det) {
    InvResult result;
    if (invProbe(x, y, &result) != kInvInside) return 0;
    *r = result.points[0].r;
    *s = result.points[0].s;
    *det = result.points[0].det;
    return 1;
}
