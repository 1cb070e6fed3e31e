#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

// The console's buttons and left stick as down-edges: each flag is true only in the frame its input went
// down (or the stick was pushed that way), so readers treat it like a key that went down this frame.
// On the phone platform every flag stays false.
//
// Nothing in the scene writes the flags. The host calls Poll() once per frame, after it has sampled input
// and before the Update pass, so every reader in that pass sees the same, current values whatever its
// place in the creation order.
class NintendoInput : public Component {
 public:
  // The stick counts as pushed once an axis reaches stickPressThreshold, and is free for the next push
  // only after both axes are back below stickReleaseThreshold; the gap keeps a stick resting near the
  // edge from firing again and again.
  float stickPressThreshold = 0.5f;
  float stickReleaseThreshold = 0.3f;

  NintendoInput();
  ~NintendoInput() override;

  bool Left() const { return left_; }
  bool Right() const { return right_; }
  bool Up() const { return up_; }
  bool Down() const { return down_; }
  bool X() const { return x_; }
  bool Y() const { return y_; }
  bool A() const { return a_; }
  bool B() const { return b_; }
  bool Plus() const { return plus_; }
  bool LstickLeft() const { return lstickLeft_; }
  bool LstickRight() const { return lstickRight_; }
  bool LstickUp() const { return lstickUp_; }
  bool LstickDown() const { return lstickDown_; }

  // Refreshes every created NintendoInput from the controller state in tt::Input. Allocation-free.
  static void Poll();

  void Awake() override;

 private:
  void Refresh();
  void ClearFlags();

  bool left_ = false, right_ = false, up_ = false, down_ = false;
  bool x_ = false, y_ = false, a_ = false, b_ = false, plus_ = false;
  bool lstickLeft_ = false, lstickRight_ = false, lstickUp_ = false, lstickDown_ = false;
  // The stick has fired for the present push and waits to come back to the centre.
  bool LstickInUse = false;

  // Decided at creation, as PlatformSettings does; Mobile until then, so the flags start false.
  EnumPlatform platform_ = EnumPlatform::Mobile;

  // Every live instance, so Poll needs no registry that allocates.
  static inline NintendoInput* first_ = nullptr;
  NintendoInput* prev_ = nullptr;
  NintendoInput* next_ = nullptr;
};

}  // namespace tt::game
