// The demo database: a Firebird file in the user's data folder with a few
// related tables of German names holding values of every common type, a
// generator with its trigger, a procedure, a view and the table MESSWERTE of
// 100,000 rows, registered as the alias "DEMO" in the user's alias file.
//
// The database is built under a name of its own ("demo.fdb.part") and only
// renamed to "demo.fdb" when it is complete, so a run that was interrupted
// leaves at most that partial file, which the next run removes and builds
// anew. An existing demo.fdb is never touched.
#pragma once

#include "platform/rtl/System.h"

struct TDemoPlaces {
  // The folder of the database file (…/korvada) and the alias file.
  String DataFolder;
  String AliasFile;
};

// $XDG_DATA_HOME/korvada (else ~/.local/share/korvada; a relative
// XDG_DATA_HOME is ignored, as the XDG rules ask) and the user's alias file
// as the session reads it ($XDG_CONFIG_HOME/korvada/aliases.ini, else
// ~/.config/korvada/aliases.ini). Raises Exception without a home folder.
TDemoPlaces DefaultDemoPlaces();

struct TDemoResult {
  String Database;            // the database file's full path
  bool Created = false;       // built on this call
  bool AliasWritten = false;  // the DEMO entry was new or pointed elsewhere
};

// Builds the database when it does not exist yet and makes sure the alias
// "DEMO" names it; the alias file's other sections, comments and order stay
// as they are. Raises Exception (EDbError from the engine) on failure; the
// partial file is removed then.
TDemoResult EnsureDemoDatabase(const TDemoPlaces& Places);
