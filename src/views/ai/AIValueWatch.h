#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

// Reacts to a published value rather than to edits: after any of the signals, once the
// events of the moment have run, compares the value with the one seen last and calls
// changed(previous, current) when it differs. Deferred, so that a burst of writes (a
// reload that sets the settings and then their saved flag) is judged as one update, and
// the reaction never runs inside the view model's own setter. The value at the call is
// the first one seen; nothing reacts to it. Stops with context.
namespace AIValueWatch {

template <typename T, typename Source>
void onChange(QObject *context, Source *source, std::initializer_list<void (Source::*)()> changeSignals,
              std::function<T()> read, std::function<void(const T &previous, const T &current)> changed)
{
    struct State
    {
        T seen;
        bool pending = false;
    };
    auto state = std::make_shared<State>(State{read(), false});
    auto evaluate = [state, read, changed] {
        state->pending = false;
        T current = read();
        if (current == state->seen)
            return;
        T previous = std::exchange(state->seen, current);
        changed(previous, current);
    };
    for (auto signal : changeSignals) {
        QObject::connect(source, signal, context, [context, state, evaluate] {
            if (state->pending)
                return;
            state->pending = true;
            QMetaObject::invokeMethod(context, evaluate, Qt::QueuedConnection);
        });
    }
}

} // namespace AIValueWatch
