/*
 * Checks the transform hierarchy: how local values combine into world positions, the order of
 * Euler rotations, sibling order and lookup, and the refusal of parent cycles. Positions are
 * compared with a small tolerance because the rotations go through floating point.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"

namespace tt {
namespace {

void ExpectNear(Vector3 a, Vector3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformTest, WorldPositionComposesParentScaleRotationAndPosition) {
  Scene scene("s", 0);
  auto* parent = scene.CreateGameObject("p");
  auto* child = scene.CreateGameObject("c", parent);
  parent->transform().localPosition = {1, 2, 0};
  parent->transform().localScale = {2, 2, 1};
  parent->transform().localEulerAngles = {0, 0, 90};
  child->transform().localPosition = {1, 0, 0};
  // Scale, then rotate, then move: (1,0,0) doubles to (2,0,0), turns 90 degrees about z into
  // (0,2,0), and adding (1,2,0) gives (1,4,0).
  ExpectNear(child->transform().position(), {1, 4, 0});
  child->transform().SetPosition({0, 0, 0});
  ExpectNear(child->transform().position(), {0, 0, 0});
}

TEST(TransformTest, EulerAnglesApplyZThenXThenY) {
  // Z 90 turns +x into +y; X 90 then turns +y into +z; Y 90 turns +z into +x.
  const Matrix34 m = Matrix34::TRS({}, {90, 90, 90}, {1, 1, 1});
  ExpectNear(m.MultiplyVector({1, 0, 0}), {1, 0, 0});
  // Without Y the order shows: X applied first would leave +x alone and Z would then give +y, not
  // +z.
  const Matrix34 onlyZX = Matrix34::TRS({}, {90, 0, 90}, {1, 1, 1});
  ExpectNear(onlyZX.MultiplyVector({1, 0, 0}), {0, 0, 1});
}

TEST(TransformTest, SiblingOrderAndFind) {
  Scene scene("s", 0);
  auto* root = scene.CreateGameObject("root");
  auto* a = scene.CreateGameObject("a", root);
  auto* b = scene.CreateGameObject("b", root);
  auto* c = scene.CreateGameObject("c", root);
  EXPECT_EQ(b->transform().GetSiblingIndex(), 1);
  c->transform().SetAsFirstSibling();
  EXPECT_EQ(root->transform().GetChild(0), &c->transform());
  // The order is now c, a, b.
  EXPECT_EQ(a->transform().GetSiblingIndex(), 1);
  a->transform().SetAsLastSibling();
  EXPECT_EQ(root->transform().GetChild(2), &a->transform());
  EXPECT_EQ(root->transform().Find("b"), &b->transform());
  EXPECT_EQ(root->transform().Find("zzz"), nullptr);
  EXPECT_EQ(root->transform().GetChild(7), nullptr);
}

TEST(TransformTest, ReparentingRejectsCycles) {
  Scene scene("s", 0);
  auto* a = scene.CreateGameObject("a");
  auto* b = scene.CreateGameObject("b", a);
  // Refused because b is already a child of a; both parents stay as they were.
  a->transform().SetParent(&b->transform());
  EXPECT_EQ(a->transform().parent(), nullptr);
  EXPECT_EQ(b->transform().parent(), &a->transform());
}

}  // namespace
}  // namespace tt
