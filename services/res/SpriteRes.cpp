/*
 * Turns loaded assets into sprites and keeps one per reference. InitSpriteRes only warms the
 * loader; GetSprite answers from mSpriteDict or waits for the loader and builds the sprite in the
 * callback, so later requests share the same object.
 */
#include "services/res/SpriteRes.h"

#include <utility>

#include "board/GameError.h"
#include "engine/assets/LoadedAsset.h"
#include "engine/log/MyLog.h"
#include "engine/render/Texture.h"
#include "engine/ui/Sprite.h"
#include "services/res/AssetRefMgrString.h"

namespace hex {

namespace {

AssetRefMgrString& Mgr() {
    AssetRefMgrString* mgr = AssetRefMgrString::Instance();
    if (!mgr) throw GameError("SpriteRes without AssetRefMgrString on the persistent root");
    return *mgr;
}

}  // namespace

void SpriteRes::InitSpriteRes() {
    AssetRefMgrString& mgr = Mgr();
    for (const std::string* ref :
         {&ar_spHammerIcon, &ar_spMoverIcon, &ar_spRefresherIcon, &ar_spBoardIcon, &ar_spFrozenIcon,
          &ar_spVideoIcon, &ar_spShareIcon}) {
        mgr.GetRes(*ref, _emptyAction);
    }
    for (const std::string& ref : ar_spBgSkinArr) mgr.GetRes(ref, _emptyAction);
    for (const std::string& ref : ar_spHexSkinArr) mgr.GetRes(ref, _emptyAction);
}

void SpriteRes::GetSprite(const std::string& assetReference, SpriteCallback callback) {
    // For a kept sprite the callback runs before GetSprite returns.
    if (auto it = mSpriteDict.find(assetReference); it != mSpriteDict.end()) {
        if (callback) callback(it->second);
        return;
    }
    // The load may finish after this component is gone; the request is then dropped without a
    // callback.
    Ref<SpriteRes> self(this);
    Mgr().GetRes(
        assetReference, [self, assetReference, cb = std::move(callback)](const LoadedAsset& asset) {
            SpriteRes* res = self.Get();
            if (!res) return;
            std::shared_ptr<Sprite> sprite;
            // Two requests made before the load ends both arrive here. The first builds and stores
            // the sprite, the second takes it, so both callers hold the same one.
            if (auto it = res->mSpriteDict.find(assetReference); it != res->mSpriteDict.end()) {
                sprite = it->second;  // made meanwhile for an earlier request
            } else if (auto texture = asset.As<Texture>()) {
                // The whole texture, centred: rectangle (0, 0, width, height), pivot (0.5, 0.5).
                sprite = Sprite::FromBitmap(texture->Image());
            } else {
                sprite = asset.As<Sprite>();
            }
            // Nothing is stored on failure, so a later request asks the loader again.
            if (!sprite) {
                MyLog::Error("===> get sprite error!");
                return;
            }
            res->mSpriteDict.emplace(assetReference, sprite);
            if (cb) cb(std::move(sprite));
        });
}

}  // namespace hex
