#pragma once
#include <memory>

#include "engine/core/Node.h"

namespace eng {

// Shows its children only where the stencil node's pixels have an alpha above the threshold.
// The stencil is not a child: it may live elsewhere in the tree (then it clips where it is
// drawn on screen, following it when it moves) or nowhere (then it is placed in this node's
// coordinates). A hidden or missing stencil shows nothing of the content. Clipping nodes do
// not nest.
class ClippingNode : public Node {
public:
    [[nodiscard]] static std::shared_ptr<ClippingNode> create(NodePtr stencil = nullptr);

    void setStencil(NodePtr stencil) { stencil_ = std::move(stencil); }
    [[nodiscard]] Node* stencil() const { return stencil_.get(); }
    void setAlphaThreshold(float t) { threshold_ = t; }
    [[nodiscard]] float alphaThreshold() const { return threshold_; }

    void visit(DrawList& out, const Affine& parentWorld, const DrawState& parentState) override;

private:
    NodePtr stencil_;
    float threshold_ = 0.0f;
};

}  // namespace eng
