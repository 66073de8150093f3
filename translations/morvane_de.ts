<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>morvane::DataControl</name>
    <message>
        <source>The RecordSource was stopped: it ran longer than %1 ms.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No database name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No such table: &apos;%1&apos;</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
