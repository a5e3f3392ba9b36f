import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Ui
import Vynora.Elements
import Vynora.Shared

// A labelled text field with its icon, an optional eye button and the error its rule gives.
ColumnLayout {
    id: field

    property alias label: input.placeholderText
    property alias text: input.text
    property alias echoMode: input.echoMode
    // Every character a capital (codes); no suggestions either way.
    property bool capitals: false
    property alias input: input
    property int icon: 0
    property string error
    property bool eyeButton: false
    property bool concealed: false
    signal accepted()
    signal eyeClicked()

    spacing: Theme.spacingSmall

    FontLoader {
        id: iconFont
        source: MaterialIcons.fontSource
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Theme.spacingMedium

        Label {
            visible: field.icon !== 0
            text: MaterialIcons.glyph(field.icon)
            textFormat: Text.PlainText
            font.family: iconFont.font.family
            font.pixelSize: Theme.iconMedium
            color: Theme.textSecondary
        }
        TextField {
            id: input
            objectName: "formFieldInput"
            Layout.fillWidth: true
            echoMode: field.concealed ? TextInput.Password : TextInput.Normal
            // The qmllint of Qt 6.4 knows neither the property's type nor the hints.
            inputMethodHints: field.capitals ? Qt.ImhNoPredictiveText | Qt.ImhUppercaseOnly : Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase // qmllint disable
            onAccepted: field.accepted()
        }
        ToolButton {
            objectName: "formFieldEye"
            visible: field.eyeButton
            text: MaterialIcons.glyph(field.concealed ? 0xe8f4 : 0xe8f5)
            font.family: iconFont.font.family
            font.pixelSize: Theme.iconMedium
            onClicked: field.eyeClicked()
        }
    }
    Label {
        objectName: "formFieldError"
        Layout.fillWidth: true
        visible: field.error !== ""
        text: I18n.t(field.error)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.error
        font.pixelSize: Theme.textSmall
    }
}
