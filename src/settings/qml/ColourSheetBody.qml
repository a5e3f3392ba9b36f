import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vynora.Elements
import Vynora.Shared
import Vynora.Chat
import Vynora.Settings

// What both colour sheets show: the handle, the title with the colour being chosen, the presets
// (after the background sheet's reset button) and the three sliders of hue, saturation and
// brightness. The end of a move or a preset's tap stores the colour.
ColumnLayout {
    id: body

    required property ColourSheetController sheet
    readonly property var texts: body.sheet.texts

    signal resetTapped
    // The handle's drag: pressed, moved down by a distance since the press (up is negative), let go.
    signal handlePressed
    signal handleMoved(real distance)
    signal handleReleased

    spacing: 0

    // The handle takes the drag that sets the sheet's height, in a band wider and taller than the
    // bar itself; the band stays inside the scrolling area, which takes no press outside itself.
    SheetHandle {
        Layout.alignment: Qt.AlignHCenter // qmllint disable type
        color: ChatIndicators.withAlpha(Theme.textSecondary, Theme.settingsHandleOpacity)

        Item {
            objectName: "colourSheetHandle"
            anchors.fill: parent
            anchors.bottomMargin: -Theme.spacingLarge
            anchors.leftMargin: -Theme.spacingXLarge * 4
            anchors.rightMargin: -Theme.spacingXLarge * 4

            // A mouse area that keeps its press: the sheet's scrolling never takes it over, and
            // the distance is measured in the window, since the handle moves with the sheet.
            MouseArea {
                id: handleDrag
                anchors.fill: parent
                preventStealing: true
                cursorShape: Qt.SizeVerCursor
                property real pressY: 0
                onPressed: mouse => {
                    handleDrag.pressY = handleDrag.mapToItem(null, mouse.x, mouse.y).y;
                    body.handlePressed();
                }
                onPositionChanged: mouse => body.handleMoved(handleDrag.mapToItem(null, mouse.x, mouse.y).y - handleDrag.pressY)
                onReleased: body.handleReleased()
                onCanceled: body.handleReleased()
            }
        }
    }
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingLarge

        Label {
            objectName: "colourSheetTitle"
            Layout.fillWidth: true
            text: body.sheet.title
            textFormat: Text.PlainText
            color: Theme.textPrimary
            font.pixelSize: Theme.textSheetTitle
            font.weight: Font.DemiBold
        }
        Rectangle {
            objectName: "colourSheetPreview"
            visible: body.sheet.custom
            implicitWidth: Theme.settingsPreviewCircle
            implicitHeight: Theme.settingsPreviewCircle
            radius: width / 2
            color: body.sheet.colour
            border.width: Theme.settingsDividerWidth
            border.color: Theme.divider
        }
    }
    Button {
        objectName: "colourSheetReset"
        visible: body.sheet.background
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingXLarge
        flat: true
        onClicked: body.resetTapped()
        contentItem: RowLayout {
            spacing: Theme.spacingSmall

            Item {
                Layout.fillWidth: true
            }
            MaterialIcon {
                // restart_alt
                codePoint: 0xF053
                color: Theme.textSecondary
                font.pixelSize: Theme.iconSmall
            }
            Label {
                text: body.texts.reset
                textFormat: Text.PlainText
                color: Theme.textSecondary
                font.pixelSize: Theme.textBody
            }
            Item {
                Layout.fillWidth: true
            }
        }
        background: Rectangle {
            color: Theme.cardBackground
            border.width: Theme.settingsDividerWidth
            border.color: Theme.divider
            radius: Theme.settingsCardRadius
        }
    }
    Label {
        Layout.topMargin: Theme.spacingXLarge
        text: body.texts.presets
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textRowSubtitle
        font.weight: Font.DemiBold
    }
    ColourChoiceRow {
        objectName: "colourSheetPresets"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingSmall
        spacing: Theme.settingsPresetSpacing
        choices: body.sheet.presetColours
        names: body.sheet.presetNames
        chosen: body.sheet.chosenPreset
        circleSize: Theme.settingsPresetChip
        contrastMarks: body.sheet.background
        contrastRing: Theme.primary
        onPickedAt: index => body.sheet.pickPreset(index)
    }
    Label {
        Layout.topMargin: Theme.spacingXXLarge
        text: body.texts.custom
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textRowSubtitle
        font.weight: Font.DemiBold
    }
    Label {
        Layout.topMargin: Theme.spacingMedium
        text: body.texts.hue
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }
    GradientSlider {
        objectName: "hueSlider"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingTiny
        colours: body.sheet.hueTrack
        value: body.sheet.hueValue
        onMoved: x => body.sheet.moveHue(x)
        onMoveEnded: body.sheet.endMove()
    }
    Label {
        Layout.topMargin: Theme.spacingMedium
        text: body.texts.saturation
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }
    GradientSlider {
        objectName: "saturationSlider"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingTiny
        colours: body.sheet.saturationTrack
        value: body.sheet.saturation
        onMoved: x => body.sheet.moveSaturation(x)
        onMoveEnded: body.sheet.endMove()
    }
    Label {
        Layout.topMargin: Theme.spacingMedium
        text: body.texts.brightness
        textFormat: Text.PlainText
        color: Theme.textSecondary
        font.pixelSize: Theme.textSmall
    }
    GradientSlider {
        objectName: "brightnessSlider"
        Layout.fillWidth: true
        Layout.topMargin: Theme.spacingTiny
        colours: body.sheet.brightnessTrack
        value: body.sheet.value
        onMoved: x => body.sheet.moveBrightness(x)
        onMoveEnded: body.sheet.endMove()
    }
    Item {
        Layout.preferredHeight: Theme.spacingXXLarge
    }
}
