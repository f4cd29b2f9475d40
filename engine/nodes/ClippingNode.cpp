/*
 * Brackets drawing with three markers: the commands from StencilBegin to StencilUse form the mask,
 * and those from there to StencilEnd are the content it limits.
 */
#include "engine/nodes/ClippingNode.h"

#include "engine/render/DrawList.h"

namespace eng {

std::shared_ptr<ClippingNode> ClippingNode::create(NodePtr stencil) {
    auto n = Node::make<ClippingNode>();
    n->setStencil(std::move(stencil));
    return n;
}

void ClippingNode::visit(DrawList& out, const Affine& parentWorld, const DrawState& parentState) {
    if (!visible()) return;
    out.addMarker(DrawCommand::Kind::StencilBegin, threshold_);
    if (stencil_) {
        const Node* home = stencil_->parent();
        // visit() expects the parent's transform, so a stencil without a parent is given this
        // node's own world transform.
        const Affine stencilParent = home ? home->nodeToWorld() : parentWorld * nodeToParent();
        // The stencil's shape counts, not its tint: draw it at full strength.
        stencil_->visit(out, stencilParent, DrawState{});
    }
    // Sent even without a stencil, so the mask stays empty and the content is hidden.
    out.addMarker(DrawCommand::Kind::StencilUse, threshold_);
    Node::visit(out, parentWorld, parentState);
    out.addMarker(DrawCommand::Kind::StencilEnd, threshold_);
}

}  // namespace eng
