#pragma once
// The polygon clipper the terrain code cuts with: polygons of double-precision contours in the
// x-y plane, clipped by intersection or difference into a polygon or into triangle strips.
//
// Inputs are read by the even-odd rule; their hole flags are not consulted, and contours with
// fewer than three vertices or a non-finite coordinate are left out. The inputs are only read.
// Each call works in integers: its coordinates are scaled by one power of two chosen from the
// largest magnitude present, so that a vertex given comes back bit for bit unless it carries
// more than about 29 significant bits relative to that magnitude. Results own their storage
// until the matching free function; running out of memory throws std::bad_alloc.
//
// Winding, x to the right and y up: result outer contours run counter-clockwise (hole flag 0),
// holes clockwise (hole flag 1). Every strip s0 ... s(m-1) starts with a counter-clockwise
// triangle (s0, s1, s2) and alternates from there, as triangle strips do: (s(k), s(k+1),
// s(k+2)) is counter-clockwise for even k and clockwise for odd k.

namespace gpc {

enum gpc_op { GPC_DIFF = 0, GPC_INT = 1 };

struct gpc_vertex {
    double x;
    double y;
};

struct gpc_vertex_list {
    int num_vertices;
    gpc_vertex* vertex;
};

struct gpc_polygon {
    int num_contours;
    int* hole;
    gpc_vertex_list* contour;
};

struct gpc_tristrip {
    int num_strips;
    gpc_vertex_list* strip;
};

// `result` is overwritten without being freed first; an empty result has no contours.
void gpc_polygon_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip,
                      gpc_polygon* result);
// The region of subject op clip as triangle strips; an empty region has no strips.
void gpc_tristrip_clip(gpc_op op, const gpc_polygon* subject, const gpc_polygon* clip,
                       gpc_tristrip* result);
// For results of the calls above; leave the structure empty.
void gpc_free_polygon(gpc_polygon* polygon);
void gpc_free_tristrip(gpc_tristrip* tristrip);

}  // namespace gpc
