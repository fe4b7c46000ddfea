// The root of a node tree that the Director runs. Follows the layer rule.
#pragma once

#include <string>

#include "engine/scene/node.h"

namespace vel {

class Scene;

// The design size new layers and scenes take as their content size; the Director keeps it in
// step with the view's design resolution.
Size designSize();
void setDesignSize(Size size);

// Class name without namespace or template arguments.
std::string typeName(const Node& node);
// What a scene is called in logs: the class of its first child when the scene itself is a
// plain Scene holding a layer of the game's class, else the scene's own class.
std::string sceneClassName(const Scene& scene);

class Scene : public Node {
public:
    // Content size is the design size of the window at creation.
    static RefPtr<Scene> create();
    Scene();
    bool init() override;
};

}  // namespace vel
