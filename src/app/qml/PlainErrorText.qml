import QtQuick

// The plain error display, used once the inline error boxes of a frame are spent.
Text {
    property string errorText

    objectName: "plainErrorText"
    text: errorText
    textFormat: Text.PlainText
    color: "#FF5252"
    wrapMode: Text.Wrap
}
