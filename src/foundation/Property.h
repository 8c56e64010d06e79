#pragma once

// A field of a model class as a getter and a setter of the same name:
//   SV_PROPERTY(QString, Units)  ->  const QString& Units() const;  void Units(const QString&);
#define SV_PROPERTY(Type, Name)                              \
public:                                                      \
    const Type& Name() const { return m_##Name; }            \
    void Name(const Type& value) { m_##Name = value; }       \
                                                             \
private:                                                     \
    Type m_##Name{};                                         \
                                                             \
public:
