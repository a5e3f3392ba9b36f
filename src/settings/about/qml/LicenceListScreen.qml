import QtQuick
import QtQuick.Controls
import Vynora.Shared
import Vynora.About

// A licence list generated when the app was built: the native core's libraries ("native") or
// the app's packages with their version ("app"), as one selectable text.
Page {
    id: screen

    required property string list

    objectName: "licenceListScreen"
    background: Rectangle {
        color: Theme.background
    }
    header: AboutHeader {
        title: state.title
    }

    LicenceListState {
        id: state
        list: screen.list
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: state.loading
        visible: state.loading
    }

    Label {
        objectName: "licenceError"
        anchors.centerIn: parent
        width: parent.width - 2 * Theme.spacingLarge
        visible: state.errorText !== ""
        text: state.errorText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.error
    }

    ScrollView {
        anchors.fill: parent
        anchors.margins: Theme.spacingLarge
        visible: !state.loading && state.errorText === ""

        TextArea {
            objectName: "licenceText"
            text: state.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.family: "monospace"
            font.pixelSize: Theme.textSmall
            color: Theme.textSecondary
            background: null
        }
    }
}
