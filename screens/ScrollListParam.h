#pragma once

#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Handle.h"

namespace hex {

class Node;
class ScrollLevelTemplate;

// What kind of row a scroll list's row template is.
enum class ScrollParam : int {
    BaseList = 0,   // a plain row, no template component
    LevelList = 1,  // a level stone of the home screen's map (ScrollLevelTemplate)
};

// On a scroll list's row template: the row's kind and the component that fills it, looked up
// when the row is made. The data records a list is fed with are nested here.
class ScrollListParam : public Component {
public:
    // One row's data.
    struct ScrollBaseParam {
        virtual ~ScrollBaseParam() = default;
        int index = 0;                            // position in the list
        int rankIndex = 0;                        // the number shown and the row's identity
        std::string rankIndexStr;                 // its decimal text, also the row object's name
        std::function<void(Node& row)> onUpdate;  // fills a row object with this data
    };

    // One level of the map.
    struct LevelItemConfig : ScrollBaseParam {
        int chooseidx = 0;  // the look: hex::LevelItemConfig::Lock .. Prev
        int pointidx = 0;   // 1 when the level is reached
        bool isbubble = false;
        std::string sprite_assetReference;  // the bubble's picture, empty for none
    };

    ScrollParam templateType = ScrollParam::BaseList;

    // The row's template component as the requested kind (null when it is another kind).
    template <class T>
    T* GetTemplate() const {
        return dynamic_cast<T*>(targetTemplate.Get());
    }

protected:
    void Awake() override;

private:
    ComponentHandle targetTemplate;
};

}  // namespace hex
