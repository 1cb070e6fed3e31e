#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace tt {
class Sprite;
}

namespace tt::ui {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Horizontal fills start at Left or Right, vertical ones at Bottom or Top, radial ones at the edge
// named (the sweep starts from the middle of that edge).
enum class FillOrigin { Bottom, Right, Top, Left };

// A sprite stretched over the rectangle, tinted by the colour; without a sprite a flat rectangle in
// the colour. Filled images show only `fillAmount` of the picture.
class Image : public Graphic {
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  FillOrigin fillOrigin = FillOrigin::Bottom;
  bool fillClockwise = true;
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v);  // clamped to 0..1

  void Draw(const DrawContext& context) override;

 private:
  float fillAmount_ = 1.0f;
};

}  // namespace tt::ui
