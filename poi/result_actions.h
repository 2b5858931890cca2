#pragma once
// Completion actions of the place kinds: each completes the level of its own kind in a chain
// and hands the chain on to the action of the next coarser level, so the top element's action
// completes the whole chain, for display (Complete) or for routing (CompleteForRoute, which also
// ties the elements to their map objects). They live with the result elements rather than with
// the route calculation, which cannot reach them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mapdata/map_object.h"
#include "mapdata/retrieval_engine.h"
#include "poi/area_result_items.h"

// A line object outside types 1010-1030 that has a name.
bool IsNamedRoad(MapObject* object);
// The name equals one of the object's names (character weights).
bool ObjectHasName(MapObject* object, const std::wstring& name);
// The object's areas of level 2, 1 and 20: the first named as given (letter case aside), else
// the first of them; -1 for none.
int32_t FindAreaIdByName(MapObject* object, const std::wstring& name, IRetrievalEngine* engine);
// As above on a list; -1 when nothing matches or the name is empty.
int32_t FindAreaIdInList(const std::vector<int32_t>& areas, const std::wstring& name, IRetrievalEngine* engine);

// Base of the actions below: the data source and the two operations.
class ResultAction : public CallbackAdapter {
public:
    using CallbackAdapter::CallbackAdapter;
    bool Complete(ResultItemPtr& chain) override { return Run(chain, false); }
    bool Finish(ResultItemPtr& chain) override { return Run(chain, true); }
    virtual bool Run(ResultItemPtr& chain, bool forRoute) = 0;

protected:
    bool SourceOpen() const { return IsNaviLibOpen(context_); }
    six::IntfPtr<IRetrievalEngine> Engine() const;
    static bool HandOn(CallbackAdapter* next, ResultItemPtr& chain, bool forRoute)
    {
        if (!next)
            return true;
        return forRoute ? next->Finish(chain) : next->Complete(chain);
    }
};

// The action of the coarser levels, made on first use: the place action when the chain holds a
// place (type 5), else the area completion from the type 7 level down (which holds the city).
class ResultChainedAction : public ResultAction {
public:
    using ResultAction::ResultAction;

protected:
    CallbackAdapter* GetInner(const ResultItemPtr& chain);

private:
    std::unique_ptr<CallbackAdapter> inner_;
};

// Type 5: corrects the place's area from the top element's map object.
class ResultKind5Action : public ResultAction {
public:
    ResultKind5Action(const six::IntfPtr<IComponentContext>& context, std::unique_ptr<CallbackAdapter> inner)
        : ResultAction(context), inner_(std::move(inner))
    {}
    bool Run(ResultItemPtr& chain, bool forRoute) override;
    bool FixCity(ResultItemPtr& chain);

private:
    std::unique_ptr<CallbackAdapter> inner_;
};

// Type 6: makes sure the chain holds a city carrying the area of the top element's map object.
class ResultKind6Action : public ResultAction {
public:
    ResultKind6Action(const six::IntfPtr<IComponentContext>& context, std::unique_ptr<CallbackAdapter> inner)
        : ResultAction(context), inner_(std::move(inner))
    {}
    bool Run(ResultItemPtr& chain, bool forRoute) override;

private:
    std::unique_ptr<CallbackAdapter> inner_;
};

// Types 8 and 9: make sure the street element exists; for routing, its street.
class ResultKind8Action : public ResultChainedAction {
public:
    using ResultChainedAction::ResultChainedAction;
    bool Run(ResultItemPtr& chain, bool forRoute) override;
};

class ResultKind9Action : public ResultChainedAction {
public:
    using ResultChainedAction::ResultChainedAction;
    bool Run(ResultItemPtr& chain, bool forRoute) override;
};

// Types 10, 11, 16, 17: the street level's action, then a finish of their own.
class ResultLevelAction : public ResultAction {
public:
    ResultLevelAction(const six::IntfPtr<IComponentContext>& context, bool crossing)
        : ResultAction(context), crossing_(crossing)
    {}
    bool Run(ResultItemPtr& chain, bool forRoute) override;

private:
    bool FinishLevel(ResultItemPtr& chain, bool forRoute);
    bool crossing_;
};

// Type 12: the coarser levels only.
class ResultKind12Action : public ResultChainedAction {
public:
    using ResultChainedAction::ResultChainedAction;
    bool Run(ResultItemPtr& chain, bool forRoute) override { return HandOn(GetInner(chain), chain, forRoute); }
};

// Types 13 to 15: the POI category elements.
class ResultPoiAction : public ResultChainedAction {
public:
    using ResultChainedAction::ResultChainedAction;
    bool Run(ResultItemPtr& chain, bool forRoute) override;
};

// The completers of the area elements that these actions are: the place completer (type 5)
// and the city completer inside the type 7 completer.
std::unique_ptr<CallbackAdapter> MakePlaceCompleter(const six::IntfPtr<IComponentContext>& context);
std::unique_ptr<CallbackAdapter> MakeCityCompleter(const six::IntfPtr<IComponentContext>& context);
// The action an element of a place kind makes; null for other types.
std::unique_ptr<CallbackAdapter> MakeResultAction(int32_t type, const six::IntfPtr<IComponentContext>& context);
