// Values of the driver interface and the registry of drivers by name.
#include "platform/db/DbDriver.h"

#include <algorithm>
#include <cstdio>

namespace {

bool SameAsciiText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

std::vector<TDbDriver*>& Drivers() {
  static std::vector<TDbDriver*> drivers;
  return drivers;
}

}  // namespace

TDbValue TDbValue::Int(Int64 value, int scale) {
  TDbValue v;
  v.fKind = TDbValueKind::Int;
  v.fInt = value;
  v.fScale = static_cast<Byte>(std::clamp(-scale, 0, 18));
  return v;
}

TDbValue TDbValue::Float(double value) {
  TDbValue v;
  v.fKind = TDbValueKind::Float;
  v.fFloat = value;
  return v;
}

TDbValue TDbValue::Text(String value) {
  TDbValue v;
  v.fKind = TDbValueKind::Text;
  v.fText = std::move(value);
  return v;
}

TDbValue TDbValue::Bytes(String bytes) {
  TDbValue v;
  v.fKind = TDbValueKind::Bytes;
  v.fText = std::move(bytes);
  return v;
}

TDbValue TDbValue::Date(TDateTime value) {
  TDbValue v;
  v.fKind = TDbValueKind::Date;
  v.fFloat = value;
  return v;
}

TDbValue TDbValue::Time(TDateTime value) {
  TDbValue v;
  v.fKind = TDbValueKind::Time;
  v.fFloat = value;
  return v;
}

TDbValue TDbValue::DateTime(TDateTime value) {
  TDbValue v;
  v.fKind = TDbValueKind::DateTime;
  v.fFloat = value;
  return v;
}

TDbValue TDbValue::Boolean(bool value) {
  TDbValue v;
  v.fKind = TDbValueKind::Boolean;
  v.fInt = value ? 1 : 0;
  return v;
}

double TDbValue::ToDouble() const {
  switch (fKind) {
    case TDbValueKind::Int: {
      double d = static_cast<double>(fInt);
      for (int i = 0; i < fScale; ++i) d /= 10;
      return d;
    }
    case TDbValueKind::Boolean:
      return static_cast<double>(fInt);
    case TDbValueKind::Float:
    case TDbValueKind::Date:
    case TDbValueKind::Time:
    case TDbValueKind::DateTime:
      return fFloat;
    default:
      return 0;
  }
}

String TDbValue::DebugText() const {
  char buf[64];
  switch (fKind) {
    case TDbValueKind::Null:
      return "NULL";
    case TDbValueKind::Int: {
      if (fScale == 0) return std::to_string(fInt);
      String digits = std::to_string(fInt < 0 ? -static_cast<UInt64>(fInt) : static_cast<UInt64>(fInt));
      while (digits.size() <= fScale) digits = '0' + digits;
      size_t point = digits.size() - fScale;
      String text = digits.substr(0, point) + "." + digits.substr(point);
      return fInt < 0 ? "-" + text : text;
    }
    case TDbValueKind::Float:
      std::snprintf(buf, sizeof buf, "%.17g", fFloat);
      return buf;
    case TDbValueKind::Text: {
      String out = "'";
      for (char c : fText) {
        if (c == '\'') out += '\'';
        out += c;
      }
      return out + "'";
    }
    case TDbValueKind::Bytes: {
      String out = "x'";
      for (unsigned char c : fText) {
        std::snprintf(buf, sizeof buf, "%02X", c);
        out += buf;
      }
      return out + "'";
    }
    case TDbValueKind::Date:
      std::snprintf(buf, sizeof buf, "DATE %.0f", fFloat);
      return buf;
    case TDbValueKind::Time:
      std::snprintf(buf, sizeof buf, "TIME %.8f", fFloat);
      return buf;
    case TDbValueKind::DateTime:
      std::snprintf(buf, sizeof buf, "TIMESTAMP %.8f", fFloat);
      return buf;
    case TDbValueKind::Boolean:
      return fInt ? "TRUE" : "FALSE";
  }
  return {};
}

void RegisterDbDriver(TDbDriver* driver) {
  auto& drivers = Drivers();
  String name = driver->Name();
  std::erase_if(drivers, [&](TDbDriver* d) { return SameAsciiText(d->Name(), name); });
  drivers.push_back(driver);
}

void UnregisterDbDriver(TDbDriver* driver) { std::erase(Drivers(), driver); }

TDbDriver* FindDbDriver(const String& name) {
  for (TDbDriver* d : Drivers())
    if (SameAsciiText(d->Name(), name)) return d;
  if (SameAsciiText(name, FirebirdDriver().Name())) return &FirebirdDriver();
  return nullptr;
}
