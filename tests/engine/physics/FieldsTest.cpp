/*
 * Looks up physics components by their registered names and compares their fields with a table
 * kept by hand, so adding, removing or renaming an editor field means changing the table too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TypeRegistry.h"

TEST(PhysicsFields, EveryComponentRegistersItsEditorFields) {
    struct Case {
        const char* type;
        std::vector<const char*> fields;
    } cases[] = {
        {"Engine.RigidBody", {"mass", "inertiaTensor", "drag", "angularDrag", "useGravity", "isKinematic"}},
        {"Engine.BoxCollider", {"isTrigger", "center", "size"}},
        {"Engine.SphereCollider", {"isTrigger", "center", "radius"}},
        {"Engine.CapsuleCollider", {"isTrigger", "center", "radius", "height", "direction"}},
        {"Engine.ConvexMeshCollider", {"isTrigger", "points"}},
        {"Engine.ConfigurableJoint",
         {"connectedBody", "breakForce", "breakTorque", "xMotion", "yMotion", "zMotion", "angularXMotion",
          "angularYMotion", "angularZMotion", "anchor", "linearLimit", "lowAngularXLimit",
          "highAngularXLimit", "angularYLimit", "angularZLimit"}},
        {"Engine.SpringJoint",
         {"connectedBody", "breakForce", "breakTorque", "spring", "damper", "anchor", "connectedAnchor",
          "minDistance", "maxDistance"}},
    };
    for (const Case& c : cases) {
        const Engine::ComponentType* type = Engine::TypeRegistry::Find(c.type);
        // An unknown name ends the test here, since the checks below dereference the type.
        ASSERT_NE(type, nullptr) << c.type;
        // The count catches an extra field and the lookups catch a missing or renamed one: a
        // fourth BoxCollider field fails here, while a renamed size keeps the count at 3 and fails
        // below.
        EXPECT_EQ(type->fields.size(), c.fields.size()) << c.type;
        for (const char* field : c.fields)
            EXPECT_NE(type->FindField(field), nullptr) << c.type << "." << field;
    }
}
