import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Travel
import Vynora.Ui

// "Dokument hinzufügen", also for an existing document: the kind, the reference number and
// notes. "Erstellen" writes through the tab and the sheet closes only once the write succeeded.
TripSheet {
    id: editor

    required property TripDocumentsTab tab
    property string documentId
    property string kind

    // Opens on the document's values (a new one for an empty id).
    function start(documentId) {
        const values = editor.tab.editorValues(documentId);
        editor.documentId = documentId;
        editor.kind = values["kind"];
        refField.text = values["ref"];
        notesField.text = values["notes"];
        editor.open();
    }

    objectName: "tripDocumentEditor"
    title: I18n.t("Dokument hinzufügen")

    Connections {
        target: editor.tab
        function onEditorClosed() {
            editor.close();
        }
    }

    TripChoiceChips {
        objectName: "documentKind"
        choices: editor.tab.kinds
        chosen: editor.kind
        onPicked: key => editor.kind = key
    }
    TextField {
        id: refField
        objectName: "documentRefField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Referenznummer")
    }
    TextField {
        id: notesField
        objectName: "documentNotesField"
        Layout.fillWidth: true
        placeholderText: I18n.t("Notizen")
    }
    Button {
        objectName: "documentSave"
        Layout.fillWidth: true
        highlighted: true
        text: I18n.t("Erstellen")
        onClicked: editor.tab.saveDocument(editor.documentId, editor.kind, refField.text, notesField.text)
    }
}
