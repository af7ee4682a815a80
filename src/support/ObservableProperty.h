#pragma once

// One line per published property of a QObject: the Q_PROPERTY, a getter, a setter that
// announces only real changes, its change signal and the member with its initial value.
//
//     VANTOREL_PROPERTY(QString, statusMessage, setStatusMessage)
//     VANTOREL_PROPERTY(bool, isIndexing, setIsIndexing, false)
//
// Types must compare with ==. A type holding a comma needs an alias first.
#define VANTOREL_PROPERTY(Type, name, setter, ...)                                      \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                   \
public:                                                                                 \
    const Type &name() const { return m_##name; }                                       \
    void setter(const Type &value)                                                      \
    {                                                                                   \
        if (m_##name == value)                                                          \
            return;                                                                     \
        m_##name = value;                                                               \
        Q_EMIT name##Changed();                                                         \
    }                                                                                   \
    Q_SIGNAL void name##Changed();                                                      \
                                                                                        \
private:                                                                                \
    Type m_##name{__VA_ARGS__};
