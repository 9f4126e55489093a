#pragma once

#include <memory>
#include <new>

#include "AppEngine/CSkinModelFactory.h"
#include "AppEngine/IConstAppObjectsDictionary.h"
#include "AppEngine/TConnectByRefWithIdCommand.h"
#include "Containers/IConstValueIterator.h"
#include "DataModel/TParametrizedCaptureObject.h"

namespace Corvel::AppEngine
{

// One by-reference command per name of the formula, numbers first, then curves, then
// surfaces, each bound to the read-only object of that identifier at link time.
template <class Formula> void QueueFormulaBindings(CSkinModelFactory& factory, Formula& object)
{
    const auto* formula = object.GetFormula();
    if (formula == nullptr)
        return;
    const IConstAppObjectsDictionary* dictionary = factory.GetLookupDictionary();
    using Iterator = Containers::IConstValueIterator<const char*>;

    auto queue = [&](Iterator* iterator, auto command)
    {
        const std::unique_ptr<Iterator> names(iterator);
        if (!names)
            return;
        for (names->First(); !names->IsEnd(); names->Next())
        {
            const char* name = names->GetCurrent();
            if (auto* made = command(name))
                factory.GetLinkCommands().emplace_back(made);
        }
    };
    queue(formula->NewParameterNamesIterator(),
          [&](const char* name)
          {
              return new (std::nothrow) TConnectByRefWithIdCommand<Formula, DataModel::Objects::CFormulaCaptureParam::IConstParam>(
                  dictionary, &object, &Formula::ConnectParam, name, name);
          });
    queue(formula->NewFunctionNamesIterator(),
          [&](const char* name)
          {
              return new (std::nothrow) TConnectByRefWithIdCommand<Formula, DataModel::Objects::IConstCaptureCurve>(
                  dictionary, &object, &Formula::ConnectCurve, name, name);
          });
    queue(formula->NewBinaryFunctionNamesIterator(),
          [&](const char* name)
          {
              return new (std::nothrow) TConnectByRefWithIdCommand<Formula, DataModel::Objects::IConstCaptureSurface>(
                  dictionary, &object, &Formula::ConnectSurface, name, name);
          });
}

} // namespace Corvel::AppEngine
