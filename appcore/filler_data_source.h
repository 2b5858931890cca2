#pragma once
// The data source of a dialog filler, as a rule a formatter. The filler owns it and deletes it
// through CFillerDataSource; it reads the record through the typed interface of the record's
// layout, which each formatter implements for the record it fills. Declared here, below
// navigation management, so that the formatters of both layers and the tests' scripted ones
// implement the same interface.
class CFillerDataSource {
public:
    virtual ~CFillerDataSource() = default;
};

template <class Record> class IFillerDataSource : public virtual CFillerDataSource {
public:
    // Fills the record; true when it holds valid data. May throw: the filler reports it.
    virtual bool GetData(Record& record) = 0;
};
