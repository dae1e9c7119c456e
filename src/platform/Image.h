#pragma once
// Image handles: shared, immutable, with a name and a natural size known when the image is
// opened. Pixels are decoded later, on demand, from the image's byte source. An image's name is
// its file name without extension, wherever it comes from; a built-in image also keeps its
// resource path, by which scene files address it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Where an image's encoded bytes live (a file, an entry of a content pack).
class ImageSource {
public:
    virtual ~ImageSource() = default;
    // Reads the encoded bytes; false with a reason on failure.
    virtual bool read(std::vector<unsigned char>& out, std::string& error) const = 0;
};

struct ImageData {
    std::string name;
    int width = 0;
    int height = 0;
    std::shared_ptr<const ImageSource> source;
    // Path inside the built-in resources folder without extension; empty for other images.
    std::string resource;
    // A small picture of the image (a thumbnail): decoded from the same bytes, then shrunk by a
    // whole factor until neither side exceeds this. 0 for the image itself.
    int max_side = 0;
};

// The whole factor an image of that size shrinks by to fit `max_side`: 1 when it fits already.
inline int shrink_factor(int width, int height, int max_side) {
    const int side = width > height ? width : height;
    if (max_side <= 0 || side <= max_side) return 1;
    return (side + max_side - 1) / max_side;
}

class Image {
public:
    Image() = default;
    explicit Image(std::shared_ptr<const ImageData> d) : d_(std::move(d)) {}

    explicit operator bool() const { return d_ != nullptr; }
    const std::string& name() const;
    // The resource path of a built-in image ("papers/mat-2019/01"), else empty.
    const std::string& resource() const;
    int width() const { return d_ ? d_->width : 0; }
    int height() const { return d_ ? d_->height : 0; }
    const ImageData* data() const { return d_.get(); }

    friend bool operator==(const Image& a, const Image& b) { return a.d_ == b.d_; }

    // A small picture of this image, no side larger than `max_side`, decoded on its own (its
    // pixels and texture are a thumbnail's, not the page's); this image itself when it fits.
    Image thumbnail(int max_side) const;

private:
    std::shared_ptr<const ImageData> d_;
};

// Built-in resources: images shipped with the app, addressed by their path inside the resources
// folder without extension; each is named by its file name alone, as pack images are.
class Resources {
public:
    virtual ~Resources() = default;
    // The image at that resource path, or an empty handle (with a reason) when there is none.
    virtual Image image(const std::string& path, std::string& error) = 0;
};

// Asks for an image's pixels ahead of need (the pages next to the one on view), so that showing
// it later waits for no decode. Cheap to call again for an image already asked for.
class ImagePrefetch {
public:
    virtual ~ImagePrefetch() = default;
    virtual void prefetch(const Image& image) = 0;
    // The image a screen is about to show for the first time: its decode starts now, on a
    // worker, rather than when a frame first draws it.
    virtual void show_soon(const Image& image) { prefetch(image); }
};

}  // namespace platform
