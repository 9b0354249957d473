// Debug drawing: the whole world through the library's own debug-draw walk, or one
// instance's shapes and joints directly; both in pixels, from draw events.
#include "Physics/Physics_Internal.h"
#include "Physics/Physics_Joint.h"
#include "Physics/Physics_Object.h"

#include "Graphics/Graphics_Colour.h"
#include "Graphics/Graphics_Draw.h"

namespace {

// Debug flags of physics_world_draw_debug and the library flags they select; obb (16) and
// core shapes (32) select none.
struct DebugFlag {
    uint32_t flag;
    uint32_t library;
};
// The library numbers its bits differently, so the flags cannot be passed straight on: flag 4
// becomes the centre-of-mass bit 0x10 and flag 8 the bounding-box bit 0x04. Flags 5 (1 and 4) thus
// make 0x11.
const DebugFlag kDebugFlags[] = {
    {1, b2Draw::e_shapeBit}, {2, b2Draw::e_jointBit},  {4, b2Draw::e_centerOfMassBit},
    {8, b2Draw::e_aabbBit},  {64, b2Draw::e_pairBit},
};

// A library colour component 0..1 as a byte: × 256, truncated, the low 8 bits kept.
int32_t Byte(float component) {
    return static_cast<int32_t>(component * 256.0f) & 0xFF;
}

void SetColour(const b2Color& colour) {
    Draw_SetColour(static_cast<uint32_t>(Colour_FromBytes(Byte(colour.r), Byte(colour.g), Byte(colour.b))));
}

// The world's scale is metres per pixel, so the inverse is pixels per metre: at a scale of 0.1 a
// point at 3 metres lands on pixel 30.
float InverseScale(const CPhysicsWorld* world) {
    return 1.0f / world->scale;
}

void Line(const b2Vec2& a, const b2Vec2& b, float k) {
    Draw_Line(a.x * k, a.y * k, b.x * k, b.y * k);
}

// Draws in whatever colour is current, unlike the library walk, which sets its own. Only circles
// and polygons leave a mark; edges and chains fail both tests.
void DrawShapes(b2Body* body, float f) {
    const b2Transform& xf = body->GetTransform();
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        const b2Shape* shape = fixture->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            float r = shape->m_radius;
            b2Vec2 p = body->GetPosition();
            Draw_Ellipse((p.x - r) * f, (p.y - r) * f, (p.x + r) * f, (p.y + r) * f, true);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* polygon = static_cast<const b2PolygonShape*>(shape);
            // Corners are stored relative to the body, so b2Mul turns and moves each one into the
            // world first. The modulo closes the outline: with 4 corners, i = 3 joins corner 3 to
            // corner 0.
            int32_t n = polygon->m_count;
            for (int32_t i = 0; i < n; ++i)
                Line(b2Mul(xf, polygon->m_vertices[i]), b2Mul(xf, polygon->m_vertices[(i + 1) % n]),
                     f);
        }
    }
}

void DrawJoints(b2Body* body, float f) {
    // A joint is in the lists of both its bodies, so it is drawn once for each instance drawn. The
    // record tells its kind; a joint without a record is skipped, and kinds not named below draw
    // nothing.
    for (b2JointEdge* edge = body->GetJointList(); edge != nullptr; edge = edge->next) {
        b2Joint* joint = edge->joint;
        PhysicsJointRecord* record = PhysicsJoint_FindByJoint(joint);
        if (record == nullptr) continue;
        b2Vec2 a = joint->GetAnchorA();
        switch (record->kind) {
        case PHYSICS_JOINT_REVOLUTE:
            // The 2 is added after scaling, so the cross keeps its size at any factor: an anchor
            // at pixel 10, 10 gives strokes 8, 8 to 12, 12 and 8, 12 to 12, 8.
            Draw_Line(a.x * f - 2, a.y * f - 2, a.x * f + 2, a.y * f + 2);
            Draw_Line(a.x * f - 2, a.y * f + 2, a.x * f + 2, a.y * f - 2);
            break;
        case PHYSICS_JOINT_PRISMATIC: Line(a, body->GetPosition(), f); break;
        case PHYSICS_JOINT_DISTANCE: Line(a, joint->GetAnchorB(), f); break;
        case PHYSICS_JOINT_PULLEY: {
            auto* pulley = static_cast<b2PulleyJoint*>(joint);
            if (joint->GetBodyA() == body) Line(a, pulley->GetGroundAnchorA(), f);
            else Line(joint->GetAnchorB(), pulley->GetGroundAnchorB(), f);
            Line(pulley->GetGroundAnchorA(), pulley->GetGroundAnchorB(), f);
            break;
        }
        default: break;
        }
    }
}

} // namespace

void CPhysicsDebugRender::DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& colour) {
    SetColour(colour);
    float k = InverseScale(m_world);
    for (int32 i = 0; i < count; ++i)
        Line(vertices[i], vertices[(i + 1) % count], k);
}

void CPhysicsDebugRender::DrawSolidPolygon(const b2Vec2* vertices, int32 count,
                                           const b2Color& colour) {
    SetColour(colour);
    // The fill is a fan around vertex 0, which suits convex outlines: 4 vertices give the
    // triangles 0-1-2 and 0-2-3.
    if (count < 3) return;
    float k = InverseScale(m_world);
    for (int32 i = 1; i + 1 < count; ++i)
        Draw_Triangle(vertices[0].x * k, vertices[0].y * k, vertices[i].x * k, vertices[i].y * k,
                      vertices[i + 1].x * k, vertices[i + 1].y * k, false);
}

void CPhysicsDebugRender::DrawCircle(const b2Vec2& centre, float radius, const b2Color& colour) {
    SetColour(colour);
    float k = InverseScale(m_world);
    Draw_Ellipse((centre.x - radius) * k, (centre.y - radius) * k, (centre.x + radius) * k,
                 (centre.y + radius) * k, true);
}

// The axis goes unused, so a solid circle does not show how far its body has turned.
void CPhysicsDebugRender::DrawSolidCircle(const b2Vec2& centre, float radius, const b2Vec2&,
                                          const b2Color& colour) {
    SetColour(colour);
    float k = InverseScale(m_world);
    Draw_Ellipse((centre.x - radius) * k, (centre.y - radius) * k, (centre.x + radius) * k,
                 (centre.y + radius) * k, false);
}

void CPhysicsDebugRender::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& colour) {
    SetColour(colour);
    Line(p1, p2, InverseScale(m_world));
}

void CPhysicsDebugRender::DrawTransform(const b2Transform& xf) {
    float k = InverseScale(m_world);
    const b2Vec2& p = xf.p;
    Draw_SetColour(255);
    Line(p, p + 0.4f * b2Vec2(xf.q.c, xf.q.s), k);
    Draw_SetColour(0xFF0000);
    Line(p, p + 0.4f * b2Vec2(-xf.q.s, xf.q.c), k);
}

// The library's joints mark their anchors with points; the runner draws no points.
void CPhysicsDebugRender::DrawPoint(const b2Vec2&, float, const b2Color&) {}

void PhysicsWorld_DrawDebug(CPhysicsWorld* world, uint32_t flags) {
    uint32_t library = 0;
    for (const DebugFlag& f : kDebugFlags)
        if ((flags & f.flag) != 0) library |= f.library;
    // The walk reads these bits from the renderer, so they are set first. Clearing them afterwards
    // keeps a later walk from inheriting this call's choice.
    world->debugRender->SetFlags(library);
    world->world->DebugDraw();
    world->debugRender->SetFlags(0);
}

// The caller gives the factor in pixels per metre; the world's scale is not consulted. An instance
// without a body draws nothing.
void PhysicsObject_DrawDebug(CPhysicsObject* object, float factor) {
    if (object == nullptr || object->body == nullptr) return;
    DrawShapes(object->body, factor);
    DrawJoints(object->body, factor);
}
