#include "mapdata/style_holder.h"

#include <new>

six::RefCntPtr<StyleHolder> StyleHolder::Create(std::unique_ptr<IStyleDrawContext> context,
                                                std::unique_ptr<IStyleCacheSet> caches)
{
    six::RefCntPtr<StyleHolder> holder(new (std::nothrow) StyleHolder);
    if (!holder)
        return {};
    holder->state_.reset(new (std::nothrow) DrawingState);
    if (!holder->state_)
        return {};
    holder->state_->context = std::move(context);
    holder->state_->caches = std::move(caches);
    if (holder->state_->context)
        holder->state_->context->ApplyDrawOffset(0, 0);
    return holder;
}

StyleHolder::~StyleHolder() = default;

StyleHolder::DrawingState* StyleHolder::GetStyle(const six::RefCntPtr<StyleHolder>& holder)
{
    return holder ? holder->state_.get() : nullptr;
}

void StyleHolder::ClearCache()
{
    if (state_->context)
        state_->context->ClearStyleCache();
}

void StyleHolder::Configure(const StyleDrawSettings& settings, int32_t first, int32_t second)
{
    if (state_->context)
        state_->context->Configure(first, second, settings);
}

void StyleHolder::GetState(StyleDrawState& state, int32_t& first, int32_t& second) const
{
    if (state_->context)
        state_->context->GetState(state, first, second);
}
