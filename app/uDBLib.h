// Datasets and CSV files: writing a dataset to a CSV file, importing a CSV file
// record by record into a dataset or, for a table of an SQL server, through one
// prepared INSERT; and quoting texts and names for SQL statements.
//
// Values as the file holds them: a null is an empty field without quotes, an
// empty text is ""; floating-point numbers carry every digit they need to read
// back as the same value; times carry their fraction of a second. A blob or
// byte value that the field rules would alter (NUL bytes, lone CRs, binary
// line breaks) is written as X"hex" and read back byte for byte; a line feed
// in a text comes back as CR LF. The imports leave computed (read-only) fields
// alone and read an unquoted empty field into a column that takes nulls as null.
//
// An empty progress caption means no progress window. Values that cannot be
// assigned are reported one by one ("Fehler in Zeile ...", OK goes on, Cancel
// stops); records that cannot be stored are counted and reported once.
#pragma once

#include "platform/db/DB.h"

// Writes the records (at most MaxCount when it is 1 or more) with a header of
// the field names when WithHeader; the file gets ".csv" when its name has no
// extension. False when the file cannot be written.
bool ExportDataSetToCsv(TDataSet* DataSet, const String& FileName, bool WithHeader, const String& ProgressCaption,
                        int MaxCount, bool AllFields);
// Appends one record per line and answers the number posted.
int ImportCsvToDataSet(TDataSet* DataSet, const String& FileName, bool HasHeader, const String& ProgressCaption);
// The fast path for a table of an SQL server without blob or memo fields; any
// other dataset goes to ImportCsvToDataSet. Answers the number of rows
// inserted; the texts of failed inserts go to ErrorList when it is given.
int ImportCsvToTable(TDataSet* DataSet, const String& FileName, bool HasHeader, TStrings* ErrorList,
                     const String& ProgressCaption);

// A text as an SQL string literal: quotes doubled, enclosed in single quotes.
String SqlQuoteString(const String& Text);
// A name for SQL text: unchanged when it is a plain identifier in capitals
// (letters, digits, "_" and "$", starting with a letter), else enclosed in
// double quotes with inner double quotes doubled. FoldsCase: a name the server
// folds to capitals as it stands (as a table name typed by the user) counts as
// plain in any letter case.
String SqlQuoteIdentifier(const String& Name, bool FoldsCase = false);
