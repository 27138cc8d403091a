#pragma once
// The zoom and layout model of an image view: the arithmetic behind the container, the canvas
// that shows the visible part of the scaled image centred, and the two scroll bars shown only
// when needed. The widget is a thin shell: it passes in the container size, the bar thickness,
// the image size, mouse positions and bar movements, and lays out and draws what the model
// says. Every operation returns the updates the widget must apply, so that it repaints once.

#include <cstdint>
#include <string_view>

namespace vexlor {

struct ViewRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A rectangle in image pixels; fractional because the visible part of a zoomed image need not
// start on a pixel boundary.
struct ImageRect {
  double x = 0.0;
  double y = 0.0;
  double width = 0.0;
  double height = 0.0;
};

// One scroll bar as the container lays it out. The bar's positions run from 0 to
// maximum - page (with a Qt scroll bar: range 0 to maximum - page, page step `page`, single
// step 1); `position` is the scroll offset it shows.
struct ScrollBarLayout {
  bool shown = false;
  ViewRect geometry;
  int maximum = 0;
  int page = 0;
  int position = 0;
};

struct ViewLayout {
  bool canvasShown = false;
  // In container coordinates; sizes never negative.
  ViewRect canvas;
  ScrollBarLayout horizontal;
  ScrollBarLayout vertical;
};

// What to paint on the canvas. When `drawImage` is set, fill the canvas with the background
// colour first if the image has alpha, then draw `source` (image pixels) resampled into
// `destination` (canvas pixels). The whole scaled image lies at (imageLeft, imageTop) with
// size scaledWidth x scaledHeight in canvas coordinates; `source` and `destination` are the
// visible part of it.
struct DrawPlan {
  bool drawImage = false;
  int imageLeft = 0;
  int imageTop = 0;
  int scaledWidth = 0;
  int scaledHeight = 0;
  ImageRect source;
  ViewRect destination;
};

// Which part of the widget an operation changed.
enum ViewUpdate : unsigned {
  kViewUnchanged = 0,
  // Canvas geometry and visibility, bar visibility, geometry, range, page and position.
  kViewLayoutChanged = 1u << 0,
  // The canvas must be repainted.
  kViewCanvasDirty = 1u << 1,
  // The bars' positions changed (the layout did not).
  kViewBarPositionsChanged = 1u << 2,
};
using ViewUpdates = unsigned;

class ImageViewModel {
 public:
  // Option and state bits.
  enum Flag : std::uint32_t {
    NoHorizontalBar = 1u << 0,  // option: never show the horizontal bar
    NoVerticalBar = 1u << 1,    // option: never show the vertical bar
    LimitToFit = 1u << 2,       // option: never zoom beyond the fit factor
    LayoutValid = 1u << 3,      // area and image both have positive size
    HorizontalBarShown = 1u << 4,
    VerticalBarShown = 1u << 5,
    FollowFit = 1u << 6,  // every layout sets the zoom to the fit factor
    HasImage = 1u << 7,
    Dragging = 1u << 8,  // a mouse button went down on the canvas and is still held
    InvertWheelZoom = 1u << 9,
    InvertWheelScroll = 1u << 10,
  };
  enum class Orientation { Horizontal, Vertical };

  static constexpr int kUnit = 20;
  static constexpr double kInitialMinZoom = 0.1;
  static constexpr double kMaxZoom = 10.0;
  static constexpr double kZoomStep = 0.2;
  // A scaled side is held below this, so that offsets and sizes stay in int for any image.
  static constexpr int kMaxScaledLength = 1 << 30;

  // A new view with the given options (a set of NoHorizontalBar, NoVerticalBar, LimitToFit;
  // -1 means none), bar thickness and container size; runs the layout once.
  ImageViewModel(std::int32_t options, int barThickness, int containerWidth, int containerHeight);

  // Forgets the image: sizes and zoom 0, canvas hidden. Scroll offsets and FollowFit stay.
  void Reset();
  void SetWheelOptions(bool invertScroll, bool invertZoom);
  // Keeps the low 24 bits (a Windows colour value, red in the low byte).
  void SetBackgroundColour(std::uint32_t colour) { backgroundColour_ = colour & 0xFFFFFF; }
  void SetDragging(bool dragging) { SetFlag(Dragging, dragging); }
  // Sets or clears FollowFit alone; nothing is laid out until the next zoom or resize.
  void SetFollowFit(bool follow) { SetFlag(FollowFit, follow); }
  // The pointer position on the canvas at the last canvas event; zooms around the mouse keep
  // the image point under it in place.
  void SetMousePosition(int x, int y);

  // Attaches an image of the given size. keepZoom (a new rotation of the same image) keeps the
  // zoom and the relative scroll position; otherwise the image is shown at 100 %, clamped to
  // the zoom range (or fitted, while the view follows the fit).
  ViewUpdates SetViewImage(int imageWidth, int imageHeight, bool keepZoom);

  ViewUpdates SetZoom(double factor, bool aroundMouse);
  // Steps of 1.2 in (positive) or out (negative), not snapped.
  ViewUpdates ZoomBy(int steps, bool aroundMouse);
  ViewUpdates SetZoomPercent(double percent);
  // Fits the image and keeps it fitted across resizes.
  ViewUpdates ZoomToFit();
  // 100 % for an image that fits, else fitted (and following the fit).
  ViewUpdates SmartFit();

  ViewUpdates ScrollTo(int x, int y);
  // dx and dy in units of 20 pixels.
  ViewUpdates ScrollBy(int dx, int dy);

  // The container was resized.
  ViewUpdates Resize(int containerWidth, int containerHeight);
  // A scroll bar was moved by the user to `position`.
  ViewUpdates OnBarMoved(Orientation bar, int position);

  // Clamps the scroll offsets into range and says what to paint.
  DrawPlan Draw();

  ViewLayout Layout() const;
  // The canvas covers the whole area, so the container need not erase its background.
  bool CanvasCoversArea() const;

  std::uint32_t Flags() const { return flags_; }
  bool Has(Flag flag) const { return (flags_ & flag) != 0; }
  int BarThickness() const { return barThickness_; }
  int Unit() const { return unit_; }
  int ContainerWidth() const { return containerWidth_; }
  int ContainerHeight() const { return containerHeight_; }
  int ScrollX() const { return scrollX_; }
  int ScrollY() const { return scrollY_; }
  int MaxScrollX() const { return maxScrollX_; }
  int MaxScrollY() const { return maxScrollY_; }
  double AnchorX() const { return anchorX_; }
  double AnchorY() const { return anchorY_; }
  int AreaWidth() const { return areaWidth_; }
  int AreaHeight() const { return areaHeight_; }
  int ImageWidth() const { return imageWidth_; }
  int ImageHeight() const { return imageHeight_; }
  int ScaledWidth() const { return scaledWidth_; }
  int ScaledHeight() const { return scaledHeight_; }
  int VisibleWidth() const { return visibleWidth_; }
  int VisibleHeight() const { return visibleHeight_; }
  double Zoom() const { return zoom_; }
  double FitZoom() const { return fitZoom_; }
  double MinZoom() const { return minZoom_; }
  double MaxZoom() const { return maxZoom_; }
  double ZoomStep() const { return zoomStep_; }
  int MouseX() const { return mouseX_; }
  int MouseY() const { return mouseY_; }
  std::uint32_t BackgroundColour() const { return backgroundColour_; }

 private:
  void SetFlag(Flag flag, bool on);
  void RunLayout();
  void PlaceScrollBars();
  void ClampScroll();
  void SaveAnchor(bool aroundMouse);
  void RestoreAnchor(bool aroundMouse);
  ScrollBarLayout BarLayout(Orientation bar) const;

  std::uint32_t flags_ = 0;
  int barThickness_ = 0;
  int containerWidth_ = 0;
  int containerHeight_ = 0;
  int scrollX_ = 0;
  int scrollY_ = 0;
  int maxScrollX_ = 0;
  int maxScrollY_ = 0;
  double anchorX_ = 0.0;
  double anchorY_ = 0.0;
  int unit_ = kUnit;
  int areaWidth_ = 0;
  int areaHeight_ = 0;
  int imageWidth_ = 0;
  int imageHeight_ = 0;
  int scaledWidth_ = 0;
  int scaledHeight_ = 0;
  int visibleWidth_ = 0;
  int visibleHeight_ = 0;
  double zoom_ = 0.0;
  double fitZoom_ = 0.0;
  double minZoom_ = kInitialMinZoom;
  double maxZoom_ = kMaxZoom;
  double zoomStep_ = kZoomStep;
  int mouseX_ = 0;
  int mouseY_ = 0;
  std::uint32_t backgroundColour_ = 0;
  // Where the last valid layout placed the canvas.
  ViewRect canvas_;
};

// The fullscreen view shows a newly opened image at its natural size (SmartFit) when the
// file's extension is one of bmp, png, gif, ico or icns (drawings, icons, screenshots), and
// fitted to the display (ZoomToFit) for every other extension, photographs and pasted images
// (empty path) included.
bool ShowsSmartFitInFullscreen(std::string_view path);

}  // namespace vexlor
