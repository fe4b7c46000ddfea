// The root of a node tree that the Director runs. Follows the layer rule.
#pragma once

#include "engine/scene/node.h"

namespace vel {

// The design size new layers and scenes take as their content size; the Director keeps it in
// step with the view's design resolution.
Size designSize();
void setDesignSize(Size size);

class Scene : public Node {
public:
    // Content size is the design size of the window at creation.
    static RefPtr<Scene> create();
    Scene();
    bool init() override;
};

}  // namespace vel
