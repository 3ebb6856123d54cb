#pragma once

#include <string>

namespace hex {

// How an interface graphic is drawn beyond its colour and sprite. The toolkit has one built-in
// material besides the default: the grey material that disabled buttons take (the game keeps a
// reference to it as its `m_matUIGray`). A graphic with no material (nullptr) draws normally.
struct UiMaterial {
    std::string name;
    bool gray = false;  // colours and textures desaturated to their luminance

    static const UiMaterial* UIGray();  // the grey disabled material, named "UIGray"
};

}  // namespace hex
